#!/usr/bin/env bash
# A keyring locked between two sign-ins (run by scripts/test.d/55-sign-in-window in a session with
# the unlocked keyring): the first sign-in stores its record in the keyring; then the keyring is
# locked, the second sign-in's unlock prompt is answered with Cancel, and its record goes to the
# file while the first one stays in the locked keyring. The dashboard's stream then asks to unlock
# the keyring, and the user does: the record it finds must be the second one, so the stream asks
# for the second sign-in's device.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "locked keyring: $*" >&2; exit 1; }
config="$XDG_CONFIG_HOME/Veltrano/Quorvel/config"
stored() { timeout 10 /usr/bin/python3 "$QUORVEL_ROOT/tests/identity/window/stored_key.py" "$config"; }
# The device id of the identity server's latest sign-in.
last_device() {
  stack_order identity '{"op":"log"}' | node -e '
    const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
    process.stdout.write(log.filter((r) => r.url === "/api/app/login" && r.device_id).at(-1)?.device_id ?? "");'
}
lock_keyring() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method org.freedesktop.Secret.Service.Lock "['/org/freedesktop/secrets/collection/login']" >/dev/null
}

app_start
app_sign_in
first=$(last_device)
app_stop
[ "$(stored)" = keyring ] || fail "after the first sign-in the key is in: $(stored)"

lock_keyring
app_start
ui type Benutzer anna
ui type Passwort Geheim-123
ui click Anmelden
ui --app gcr-prompter wait "push button" Cancel
ui --app gcr-prompter click Cancel
# The dashboard's stream loads the key, which asks again to unlock the keyring: this time the
# user unlocks it. The locked keyring still holds the first record; the file has the second.
ui wait --text "Verbinde"
ui --app gcr-prompter wait --text "Authentication required"
[ "$(stored)" = both ] || fail "after the cancelled unlock the key is in: $(stored), not in both"
# The password field has no name of its own (its label stands beside it): the one unnamed field.
ui --app gcr-prompter type "" quorvel-test
ui --app gcr-prompter click Unlock
ui --timeout 30 wait "push button" Übersicht
ui wait --text live
ui screenshot "$WINDOW_ART/keyring-locked-dashboard.png"
second=$(last_device)
[ -n "$first" ] && [ -n "$second" ] && [ "$first" != "$second" ] || fail "device ids: '$first', '$second'"
# The stream that turned live asked for the device of the second sign-in.
asked=$(stack_order identity '{"op":"log"}' | node -e '
  const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
  const streams = log.filter((r) => r.url.startsWith("/api/app/stream"));
  process.stdout.write(new URL(streams.at(-1).url, "https://peer").searchParams.get("device_id") ?? "");')
[ "$asked" = "$second" ] || fail "the stream asked for device '$asked', not the second sign-in's '$second' (the first was '$first')"
echo "locked keyring: the cancelled unlock left the first record in the keyring; once unlocked, the second record is the one found"
