#!/usr/bin/env bash
# Signs in through the real window against both simulated services, with the session's unlocked
# keyring (run by scripts/test.d/55-sign-in-window inside tests/window/session.sh, with
# tests/window/stack.sh up): the dashboard is drawn, the accounting service saw the log-in, the
# device key went into the keyring, and the update check at start found no update.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "sign-in window: $*" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

app_start
ui wait "push button" Anmelden
ui screenshot "$WINDOW_ART/login-card.png"

ui type Benutzer anna
ui type Passwort Geheim-123
ui click Anmelden
started=$(now_ms)  # the click is done when the driver returns
ui wait "push button" Übersicht
took=$(( $(now_ms) - started ))
ui gone "push button" Anmelden
ui wait "push button" Profil
ui screenshot "$WINDOW_ART/dashboard.png"

# The dashboard comes once the command has answered, after its log-in at the accounting service.
stack_order accounting '{"op":"log"}' | node -e '
  const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
  process.exit(log.some((r) => r.url === "/auth/login" && r.status === 200) ? 0 : 1);
' || fail "the accounting service saw no successful log-in"
if grep -q "Solvarin-Login" "$WINDOW_ART/quorvel.err"; then fail "$(grep Solvarin-Login "$WINDOW_ART/quorvel.err")"; fi
where=$(timeout 10 /usr/bin/python3 "$QUORVEL_ROOT/tests/identity/window/stored_key.py" \
  "$XDG_CONFIG_HOME/Veltrano/Quorvel/config")
[ "$where" = keyring ] || fail "the device key is in: $where, not in the keyring alone"
# The update check at start ran for real against the update endpoint and found no update: it
# asked for the manifest, and said nothing (no update leaves no line).
for _ in $(seq 100); do
  stack_order update '{"op":"log"}' | grep -q '"path":"/latest.json"' && break
  sleep 0.1
done
stack_order update '{"op":"log"}' | grep -q '"path":"/latest.json"' || fail "the update endpoint was never asked"
if grep -q "Update" "$WINDOW_ART/quorvel.err"; then fail "$(grep Update "$WINDOW_ART/quorvel.err")"; fi
# The key in the keyring shows that nothing waited for the keyring's time-out (past it, the key
# would have gone to the file).
echo "sign-in window: signed in at both services in $took ms (click to drawn dashboard), key in the keyring"
