#!/usr/bin/env bash
# Signing in when the keyring asks the user first (run by scripts/test.d/55-sign-in-window in a
# session with WINDOW_KEYRING=none and no keyring in the data folder): the keyring daemon puts up
# "Choose password for new keyring"; the sign-in waits as long as the prompt stands (here 8 s,
# beyond the keyring's 5 s time-out), and Cancel sends the key to the file at once.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "keyring prompt: $*" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
config="$XDG_CONFIG_HOME/Veltrano/Quorvel/config"

app_start
ui type Benutzer anna
ui type Passwort Geheim-123
ui click Anmelden
ui --app gcr-prompter wait "push button" Cancel
ui --app gcr-prompter wait --text "Choose password for new keyring"
shown=$(now_ms)
# The user takes 8 s to decide; meanwhile the card waits on the sign-in.
sleep 8
ui wait "push button" "…"
ui screenshot "$WINDOW_ART/keyring-prompt-after-8s.png"
import -window root "$WINDOW_ART/keyring-prompt-screen.png"
[ "$(ui texts | grep -c '^Übersicht$' || true)" -eq 0 ] || fail "the dashboard came while the prompt was still shown"

ui --app gcr-prompter click Cancel
clicked=$(now_ms)
ui wait "push button" Übersicht
done_at=$(now_ms)
ui screenshot "$WINDOW_ART/keyring-prompt-dashboard.png"
where=$(timeout 10 /usr/bin/python3 "$QUORVEL_ROOT/tests/identity/window/stored_key.py" "$config")
[ "$where" = file ] || fail "the key is in: $where, not in the file alone"
echo "keyring prompt: shown $(( clicked - shown )) ms, signed in $(( done_at - clicked )) ms after Cancel, key in the file"
# Not another keyring time-out (5 s) after the answer.
[ $(( done_at - clicked )) -lt 4500 ] || fail "the sign-in took $(( done_at - clicked )) ms after Cancel"
