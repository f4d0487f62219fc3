#!/usr/bin/env bash
# The expense month flow in the real window (run by scripts/test.d/61-expenses-window inside
# tests/window/session.sh, with tests/window/stack.sh up). The receipts are chosen in the window's
# own file chooser, by typing their paths into it.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "expenses window: $*" >&2; exit 1; }

receipts="$STACK_DIR/receipts"
mkdir -p "$receipts"
printf '%%PDF-1.4\n%% Taxi Flughafen 38,40 EUR\n%%%%EOF\n' >"$receipts/Taxi Flughafen.pdf"
printf '\x89PNG\r\n\x1a\n Parkschein' >"$receipts/Parkschein.png"

# The named window of the program other than its main one: the file chooser while it is open
# (tooltips and popups have no name, and a window that has gone by the time it is asked has none).
chooser() {
  local id name
  for id in $(xdotool search --onlyvisible --pid "$QUORVEL_UI_PID" 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    [ -n "$name" ] && [ "$name" != "$app_title" ] && { echo "$id"; return 0; }
  done
  return 1
}

# Waits until the file chooser's focused field holds $1, with no list of completions open over it:
# the location field has opened and taken the focus (it opens empty), or it has taken every key
# typed into it and done completing them (the list, a window of its own, comes and goes as the
# folders on the way are read; while it is open it would take the Return).
chooser_field_holds() {
  /usr/bin/python3 -B -c '
import os, sys
sys.path.insert(0, os.path.join(os.environ["QUORVEL_ROOT"], "tests", "window"))
import ui
window = ui.Window(20)
def holds():
    app = window.application()
    if app is None:
        return False
    app.clear_cache()
    for i in range(app.get_child_count()):
        top = app.get_child_at_index(i)
        if top is not None and top.get_role_name() == "window" and \
                top.get_state_set().contains(ui.Atspi.StateType.SHOWING):
            return False
    stack = [app]
    while stack:
        node = stack.pop()
        if node is None or node.get_role_name() == "document web":
            continue
        states = node.get_state_set()
        focused = states.contains(ui.Atspi.StateType.FOCUSED) and states.contains(ui.Atspi.StateType.SHOWING)
        if node.get_role_name() == "text" and focused:
            return node.get_text(0, -1) == sys.argv[1]
        stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
    return False
ui.await_value(f"{sys.argv[1]!r} in the focused field of the file chooser", holds, 20)
' "$1"
}

# Chooses one file in the file chooser that the click on the upload label opened: its location
# field takes the path.
choose_file() {
  local dialog=""
  for _ in $(seq 1 100); do dialog=$(chooser) && break; sleep 0.1; done
  [ -n "$dialog" ] || fail "no file chooser"
  xdotool windowfocus --sync "$dialog"
  xdotool key --window "$dialog" ctrl+l
  chooser_field_holds ""
  xdotool type --delay 15 -- "$1"
  chooser_field_holds "$1"
  # The chooser takes in a typed location a moment after it changed, without a sign, and drops a
  # Return that came before: Return is pressed again every 2 s while the chooser stays open (a
  # chooser that has gone takes no key: the window named is no more).
  local deadline=$((SECONDS + ${QUORVEL_UI_TIMEOUT:-20})) pressed=0
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$SECONDS" -ge "$pressed" ]; then
      xdotool key --window "$dialog" Return 2>/dev/null || true
      pressed=$((SECONDS + 2))
    fi
    sleep 0.1
    chooser >/dev/null || return 0
  done
  import -window root "$WINDOW_ART/chooser-open.png" 2>/dev/null || true
  fail "the file chooser stayed open (screenshot chooser-open.png)"
}

app_start
app_sign_in
ui click Auslagen
ui wait "push button" "Monat öffnen"
# The month still open, chosen in the picker (which starts at today's month).
ui choose 2026
ui choose September
ui click "Monat öffnen"
ui wait "push button" "Quittung_Taxi.jpg"
ui screenshot "$WINDOW_ART/month-opened.png"

# Two receipts, one after the other, each through the window's file chooser.
for file in "Taxi Flughafen.pdf" "Parkschein.png"; do
  ui click --text "+ Belege hochladen"
  choose_file "$receipts/$file"
  ui wait "push button" "$file"
done
ui screenshot "$WINDOW_ART/uploaded.png"

# Book the three receipts that are not booked yet; amounts typed with a decimal point and, as most
# people here write them, with a decimal comma.
book() { /usr/bin/python3 -B "$QUORVEL_ROOT/tests/expenses/window/book.py" "$@"; }
book "Quittung_Taxi.jpg" 2026-09-05 "Taxi Zentrale Berlin" "Fahrt Hauptbahnhof - Hotel" 24.6
book "Taxi Flughafen.pdf" 2026-09-11 "Taxi Zentrale Bonn" "Fahrt zum Flughafen" 38.4
book "Parkschein.png" 2026-09-12 "Parkhaus Dom" "Parken Kundentermin" 12,50
# The saves reach the service in the background: wait until it holds all five receipts booked,
# with the dates and amounts as typed.
booked() {
  stack_order accounting '{"op":"expenses","username":"anna"}' | node -e '
    const months = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
    const month = months.find((m) => m.jahr === 2026 && m.monat === "09");
    const typed = { "Quittung_Taxi.jpg": ["2026-09-05", 24.6], "Taxi Flughafen.pdf": ["2026-09-11", 38.4], "Parkschein.png": ["2026-09-12", 12.5] };
    const differs = (b) => typed[b.filename] && (typed[b.filename][0] !== b.kontierung.belegdatum || typed[b.filename][1] !== b.kontierung.betrag_brutto);
    const open = month.belege.filter((b) => !b.kontiert || differs(b))
      .map((b) => `${b.filename} (${b.kontierung.belegdatum}, ${b.kontierung.betrag_brutto})`);
    if (month.belege.length !== 5 || open.length) { console.error(`not booked as typed: ${open.join(", ")}`); process.exit(1); }
  ' 2>"$WINDOW_ART/booking.txt"
}
for _ in $(seq 1 50); do booked && break; sleep 0.2; done
if ! booked; then
  ui screenshot "$WINDOW_ART/booking-failed.png"
  stack_order accounting '{"op":"expenses","username":"anna"}' >"$WINDOW_ART/store.json"
  fail "the service does not hold five booked receipts: $(cat "$WINDOW_ART/booking.txt")"
fi
ui screenshot "$WINDOW_ART/booked.png"

# Submit: the window asks first, in a dialog of its own drawn over the page, with OK as its focused
# answer. While it is open the page answers no questions, so it is awaited on the screen and
# answered on the keyboard.
ui click "Abrechnung absenden"
app_wait_dialog || fail "no confirmation dialog"
import -window "$(xdotool search --onlyvisible --pid "$QUORVEL_UI_PID" | head -1)" "$WINDOW_ART/confirm.png"
xdotool key Return
ui wait "push button" "ZIP (Belege)"
ui screenshot "$WINDOW_ART/submitted.png"

# The locked month's two exports land in the Downloads folder.
ui click "ZIP (Belege)"
ui wait --text "Gespeichert: $HOME/Downloads/Auslagen_2026-09_AL-2026-09-0148.zip"
ui click "Excel (Kontierung)"
ui wait --text "Gespeichert: $HOME/Downloads/Auslagen_2026-09_AL-2026-09-0148.xlsx"
for f in zip xlsx; do
  head -c 2 "$HOME/Downloads/Auslagen_2026-09_AL-2026-09-0148.$f" | grep -q PK || fail "the $f export is no archive"
done
ui screenshot "$WINDOW_ART/downloaded.png"
echo "expenses window: uploaded, booked, submitted and downloaded; screenshots in $WINDOW_ART"
