#!/usr/bin/env bash
# Sign-in time through the real window against the simulated services, in three keyring set-ups
# that take turns: an unlocked keyring, no Secret Service at all, and a keyring daemon that never
# answers (stopped). Each run is a fresh window in a fresh session and home; the time runs from the
# click on "Anmelden" to the dashboard's first tab in the page (and to it being drawn). Medians.
#
#   bench/desktop/sign_in_times.sh [RUNS]      (RUNS: 5 unless given; needs a built build/quorvel)
set -euo pipefail
: "${QUORVEL_ROOT:=$(cd "$(dirname "$0")/../.." && pwd)}" "${QUORVEL_BUILD:=$QUORVEL_ROOT/build}"
export QUORVEL_ROOT QUORVEL_BUILD
runs=${1:-5}

if [ "${1:-}" = --flow ]; then
  # One sign-in inside a session: prints "<ms to the dashboard in the page> <ms to it drawn>".
  source "$QUORVEL_ROOT/tests/window/app.sh"
  WINDOW_ART="$STACK_DIR/art"
  app_start
  [ "$2" = silent ] && kill -STOP "$WINDOW_KEYRING_PID"
  ui type Benutzer anna
  ui type Passwort Geheim-123
  /usr/bin/python3 -B - "$QUORVEL_ROOT/tests/window" <<'PY'
import sys, time
sys.path.insert(0, sys.argv[1])
import ui
window = ui.Window(60)
button = window.wait("push button", "Anmelden")
start = time.monotonic()
window.click_node(button)
tab = ui.await_value("the dashboard", lambda: window.find("push button", "Übersicht"), 60)
in_page = time.monotonic()
ui.await_value("the dashboard drawn", lambda: window.painted(tab), 60)
print(f"{1000 * (in_page - start):.0f} {1000 * (time.monotonic() - start):.0f}")
PY
  [ "$2" = silent ] && kill -CONT "$WINDOW_KEYRING_PID"
  exit 0
fi

source "$QUORVEL_ROOT/tests/window/stack.sh"
stack_up >/dev/null
declare -A in_page drawn
for run in $(seq 1 "$runs"); do
  for setup in unlocked absent silent; do
    export XDG_DATA_HOME="$STACK_DIR/$setup-$run/data" XDG_CACHE_HOME="$STACK_DIR/$setup-$run/cache" \
      XDG_CONFIG_HOME="$STACK_DIR/$setup-$run/config"
    keyring=$setup; [ "$setup" = silent ] && keyring=unlocked
    read -r page draw < <(WINDOW_KEYRING=$keyring "$QUORVEL_ROOT/tests/window/session.sh" "$0" --flow "$setup" 2>/dev/null | tail -1)
    in_page[$setup]+="$page "
    drawn[$setup]+="$draw "
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
echo "sign-in through the real window, $runs runs each, taking turns; medians (ms, click to dashboard)"
printf '%-34s %10s %10s\n' "keyring" "in page" "drawn"
for setup in unlocked absent silent; do
  label=$setup
  case $setup in
    unlocked) label="unlocked keyring" ;; absent) label="no Secret Service" ;; silent) label="keyring daemon that never answers" ;;
  esac
  printf '%-34s %10s %10s   (runs: %s)\n' "$label" "$(echo "${in_page[$setup]}" | median)" \
    "$(echo "${drawn[$setup]}" | median)" "${in_page[$setup]}"
done
