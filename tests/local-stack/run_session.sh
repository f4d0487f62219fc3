#!/usr/bin/env bash
# The flow of scripts/test.d/70-local-stack, on its virtual display: starts scripts/run, signs in
# with the account it prints, waits for live frames, saves a receipt, closes the window and looks
# for leftovers.
set -euo pipefail
fail() { echo "local stack: $*" >&2; exit 1; }
source "$QUORVEL_ROOT/tests/window/app.sh"  # for $app_title_pattern; the `ui` below waits longer
ui() { /usr/bin/python3 -B "$QUORVEL_ROOT/tests/window/ui.py" --timeout "${QUORVEL_UI_TIMEOUT:-30}" "$@"; }

# In German, whose texts are read below, whatever the machine's locale: scripts/run hands its
# environment on to the window.
LANGUAGE=de_DE "$QUORVEL_ROOT/scripts/run" >"$WINDOW_ART/run.out" 2>"$WINDOW_ART/run.err" &
run=$!
trap 'kill "$run" 2>/dev/null || true' EXIT
# The driver finds the window's accessibility bus once the window is there (scripts/run may build first).
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name "$app_title_pattern" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$run" 2>/dev/null || fail "scripts/run ended: $(tail -5 "$WINDOW_ART/run.err")"
  sleep 0.2
done
[ -n "$window" ] || fail "no window after 120 s: $(tail -5 "$WINDOW_ART/run.err")"
ui wait-window >/dev/null

# The account as printed: Sign in as "NAME" with the password "PASSWORD".
account=$(sed -n 's/^Sign in as "\(.*\)" with the password "\(.*\)"\.$/\1 \2/p' "$WINDOW_ART/run.out")
[ -n "$account" ] || fail "scripts/run printed no demo account: $(cat "$WINDOW_ART/run.out")"
read -r user password <<<"$account"
grep -q "accounting service  *https://127.0.0.1:[0-9]" "$WINDOW_ART/run.out" || fail "no accounting service printed"
ui screenshot "$WINDOW_ART/login-card.png"
ui type Benutzer "$user"
ui type Passwort "$password"
ui click Anmelden
ui wait "push button" "Übersicht"
ui wait --text "live"
ui screenshot "$WINDOW_ART/dashboard.png"
# The update check at start ran against the stack's update endpoint with its key: no update, so
# no line at all.
if grep -E "Updater nicht verfügbar|Update-Prüfung fehlgeschlagen" "$WINDOW_ART/run.err"; then
  fail "the update check did not run against the local stack"
fi
# The demo data behind the other screens.
ui click Bestellungen
ui wait --text "Würth Industrie Service"
ui screenshot "$WINDOW_ART/orders.png"
ui click Auslagen
# The month still open, chosen in the picker (which starts at today's month).
ui choose 2026
ui choose September
ui click "Monat öffnen"
ui wait "push button" "Quittung_Taxi.jpg"
ui screenshot "$WINDOW_ART/expenses.png"
# A saved receipt lands in the Downloads folder of the stack's home, never in the user's own.
ui click "Quittung_Taxi.jpg"
ui wait --text "Gespeichert: $QUORVEL_BUILD/local-stack/home/Downloads/"
[ ! -e "$HOME/Downloads" ] || fail "a saved file went to the user's own Downloads folder: $(ls "$HOME/Downloads")"
ui click Netzwerk
ui screenshot "$WINDOW_ART/network.png"

# Closing the window ends scripts/run, and with it every service it started.
services=$(pgrep -f "$QUORVEL_BUILD/local-stack/pki" | tr '\n' ' ')
[ -n "$services" ] || fail "no service of the local stack found running"
"$QUORVEL_BUILD/tests/desktop/close_window" "$window"
rc=0
wait "$run" || rc=$?
trap - EXIT
[ "$rc" -eq 0 ] || fail "scripts/run ended with $rc after the window was closed, not 0"
left=""
for pid in $services; do
  state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
  case "$state" in "" | Z*) ;; *) left="$left $pid" ;; esac
done
[ -z "$left" ] || fail "services still running after the window closed:$left"
echo "local stack: scripts/run started the services and the window, $user signed in, live frames, orders and an expense month shown, a receipt saved in the stack's home, nothing left after closing"
