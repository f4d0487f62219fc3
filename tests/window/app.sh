# The window program inside a window session (tests/window/session.sh), for flows to source:
#
#   source "$QUORVEL_ROOT/tests/window/app.sh"
#   app_start                        # starts build/quorvel (logs in $WINDOW_ART), waits for its page
#   app_sign_in                      # anna / Geheim-123 on the login card, waits for the dashboard
#   ui click Bestellungen            # the driver, tests/window/ui.py (its top comment lists commands)
#   ui wait --text "Keine Bestellungen"
#   ui screenshot "$WINDOW_ART/dashboard.png"
#   app_wait_dialog                  # a page's confirm or alert is shown (answer it with xdotool key)
#   xdotool search --name "$app_title_pattern"   # the main window, by its title ($app_title)
#   app_stop                         # also runs when the flow exits (app_start sets that trap:
#                                    # a flow with a trap of its own sets it after app_start
#                                    # and calls app_stop from it)
#
# Needs QUORVEL_BUILD and WINDOW_ART (a folder for screenshots and logs). app_start passes its
# arguments to the program; QUORVEL_UI_TIMEOUT (seconds, default 20) is every wait's limit.
#
# The page starts in the desktop's language, and the flows read its German texts: app_start starts
# the program, and only it, in German whatever the machine's locale (LANGUAGE comes before LC_ALL,
# LC_MESSAGES and LANG where the program looks for the desktop's language).
app_pid=""
# The main window's title: the product name and the version as the file VERSION gives it (the
# build reads the same file), and the same as an xdotool name pattern (its dots escaped).
app_title="Quorvel $(head -n 1 "$QUORVEL_ROOT/VERSION")"
app_title_pattern="^${app_title//./\\.}\$"

ui() {
  /usr/bin/python3 -B "$QUORVEL_ROOT/tests/window/ui.py" --timeout "${QUORVEL_UI_TIMEOUT:-20}" "$@"
}

app_start() {
  mkdir -p "$WINDOW_ART"
  LANGUAGE=de_DE "$QUORVEL_BUILD/quorvel" "$@" >"$WINDOW_ART/quorvel.out" 2>"$WINDOW_ART/quorvel.err" &
  app_pid=$!
  export QUORVEL_UI_PID=$app_pid
  trap app_stop EXIT
  ui --timeout 30 wait-window >/dev/null
}

app_stop() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# Signs in on the login card (anna / Geheim-123 unless given) and waits for the dashboard.
app_sign_in() {
  ui type Benutzer "${1:-anna}"
  ui type Passwort "${2:-Geheim-123}"
  ui click Anmelden
  ui --timeout 30 wait "push button" "Übersicht"
}

# Waits until the window shows a dialog of its own (a page's confirm or alert). The web view draws
# it over the middle of the page, light where the page is dark, and the accessibility tree does not
# show it: it is awaited on the screen, in a strip of its box just above the window's middle.
app_wait_dialog() {
  local deadline=$((SECONDS + ${QUORVEL_UI_TIMEOUT:-20})) window level
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --pid "$QUORVEL_UI_PID" 2>/dev/null | head -1)
    level=$(import -window "$window" -gravity center -crop 60x2+0-40 +repage -depth 8 -colorspace Gray \
      -format '%[fx:int(255*mean)]' info: 2>/dev/null)
    [ "${level:-0}" -gt 200 ] && return 0
    sleep 0.1
  done
  echo "app: no dialog over the page after ${QUORVEL_UI_TIMEOUT:-20} s" >&2
  return 1
}
