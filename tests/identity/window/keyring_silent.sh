#!/usr/bin/env bash
# Signing in when the Secret Service never answers (run by scripts/test.d/55-sign-in-window): the
# session's keyring daemon is stopped, so every call to it hangs. The sign-in gives the keyring
# its 5 s and puts the key into the file; a second sign-in in the same process (quorvel-headless,
# the same commands) does not wait again.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "silent keyring: $*" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
config="$XDG_CONFIG_HOME/Veltrano/Quorvel/config"

app_start
kill -STOP "$WINDOW_KEYRING_PID"
trap 'kill -CONT "$WINDOW_KEYRING_PID" 2>/dev/null || true; app_stop' EXIT
ui type Benutzer anna
ui type Passwort Geheim-123
ui click Anmelden
started=$(now_ms)  # the click is done when the driver returns
ui --timeout 30 wait "push button" Übersicht
took=$(( $(now_ms) - started ))
ui screenshot "$WINDOW_ART/keyring-silent-dashboard.png"
[ -f "$config/kdev.json" ] || fail "no kdev.json after the sign-in"
echo "silent keyring: signed in through the window in $took ms, key in the file"
# The keyring's 5 s, and not much more (the driver's own reading takes some of it).
[ "$took" -ge 4500 ] && [ "$took" -lt 15000 ] || fail "the sign-in took $took ms, not about 5 s"

# Two sign-ins, one after the other, in one process: the second does not wait for the keyring.
coproc headless { "$QUORVEL_BUILD/src/headless/quorvel-headless" 2>>"$WINDOW_ART/keyring-silent-headless.err"; }
login='"cmd":"login","args":{"username":"anna","password":"Geheim-123"}'
for n in 1 2; do
  started=$(now_ms)
  echo "{\"id\":$n,$login}" >&"${headless[1]}"
  IFS= read -r -t 30 answer <&"${headless[0]}" || fail "no answer to sign-in $n"
  case "$answer" in "{\"id\":$n,\"ok\""*) ;; *) fail "sign-in $n: $answer" ;; esac
  took=$(( $(now_ms) - started ))
  echo "silent keyring: headless sign-in $n took $took ms"
done
[ "$took" -lt 4500 ] || fail "the second sign-in waited $took ms for the keyring again"
