#!/usr/bin/env bash
# The traffic map, the SSH tab and the profile tab in the real window (run by
# scripts/test.d/63-map-ssh-profile-window inside tests/window/session.sh, with tests/window/stack.sh
# up): particles move on the map, a created key shows in the key box, the profile switches to
# English and Romanian, and the page starts in the chosen language after the window's restart.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "map/ssh/profile window: $*" >&2; exit 1; }
FRAMES=10

# The first stream response brings $FRAMES frames a second apart, then stays open and silent: the
# map keeps the last rates, and later pictures differ only where particles move.
script=$(printf '"frame",%.0s' $(seq 1 "$FRAMES"))
stack_order identity "{\"op\":\"fault\",\"path\":\"/api/app/stream\",\"fault\":{\"script\":[${script%,}],\"gap_ms\":1000,\"then\":\"hold\"}}" >/dev/null

frames_sent() {
  stack_order identity '{"op":"log"}' | node -e '
    const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
    const s = log.find((r) => r.url.startsWith("/api/app/stream?"));
    console.log(s?.frames?.length ?? 0);'
}

app_start
app_sign_in anna Geheim-123
ui click Netzwerk
ui click "Flow Chart"
ui wait --text "Topologie"
for _ in $(seq 1 200); do [ "$(frames_sent)" -ge "$FRAMES" ] && break; sleep 0.1; done
[ "$(frames_sent)" -ge "$FRAMES" ] || fail "the stream did not send its $FRAMES frames"
sleep 1 # the stroke widths ease over 0.6 s after the last frame
ui screenshot "$WINDOW_ART/map-1.png"
sleep 1
ui screenshot "$WINDOW_ART/map-2.png"
# Only the map's part of the window counts: the live dot above it pulses for ever.
for n in 1 2; do convert "$WINDOW_ART/map-$n.png" -crop +0+460 +repage "$WINDOW_ART/map-$n-part.png"; done
changed=$(compare -metric AE "$WINDOW_ART/map-1-part.png" "$WINDOW_ART/map-2-part.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 500 ] 2>/dev/null || fail "the map did not move between two pictures a second apart ($changed pixels differ)"
echo "map: $changed pixels of the map differ between two pictures a second apart, with no frame between them"

ui click SSH
# The first enabled button is the first tunnel's: the gateway's own row cannot be chosen.
ui wait "push button" "Root-Zugang erzeugen"
ui click "Root-Zugang erzeugen"
ui wait --text "Private-Key für"
ui wait --text "chmod 600"
ui screenshot "$WINDOW_ART/ssh-key.png"

ui click Profil
ui wait "push button" "English"
ui click English
ui wait --text "Change password"
ui screenshot "$WINDOW_ART/profile-en.png"
ui click Română
ui wait --text "Schimbarea parolei"
ui screenshot "$WINDOW_ART/profile-ro.png"

# Closed the way the window manager closes it, then started again: the login card is Romanian.
"$QUORVEL_BUILD/tests/desktop/close_window" "$(ui wait-window)"
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the window did not close"
app_pid=""
app_start
ui wait "push button" "Autentificare"
ui screenshot "$WINDOW_ART/restart-ro.png"
echo "map/ssh/profile window: particles move, key shown, English and Romanian, Romanian after restart; screenshots in $WINDOW_ART"
