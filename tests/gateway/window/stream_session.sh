#!/usr/bin/env bash
# The gateway's stream in the real window (run by scripts/test.d/57-gateway-stream-window inside
# tests/window/session.sh, with tests/window/stack.sh up): after sign-in the live indicator turns to
# "live" as frames arrive; a refused stream shows its error line; 3 s later the stream is back. A
# reload of the page and a second sign-in start no second stream, and the running one's frames
# reach the new page, each once.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "gateway window: $*" >&2; exit 1; }

# Every event the window hands to its page, with its payload's hash (tests/window/event_tap.c).
tap="$WINDOW_ART/stream-events.tap"
: >"$tap"
delivered() { grep -c '^netz:state ' "$tap" || true; }

# The first response brings two frames and ends cleanly, the second is refused, then frames flow.
stack_order identity '{"op":"fault","path":"/api/app/stream","fault":{"script":["frame","frame"]}}' >/dev/null
stack_order identity '{"op":"fault","path":"/api/app/stream","fault":{"status":403}}' >/dev/null

QUORVEL_EVENT_TAP="$tap" LD_PRELOAD="$QUORVEL_BUILD/tests/window/libevent_tap.so" app_start
app_sign_in anna Geheim-123
ui wait --text "live"
ui screenshot "$WINDOW_ART/live.png"
ui wait --text "Stream abgelehnt: HTTP 403 Forbidden"
ui screenshot "$WINDOW_ART/refused.png"

# Back after the pause: a third request, at least 3 s after the refused one, whose frames flow.
for _ in $(seq 1 100); do
  if stack_order identity '{"op":"log"}' | node -e '
    const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
    const streams = log.filter((r) => r.url.startsWith("/api/app/stream?"));
    if (streams.length < 3 || !(streams[2].frames?.length > 0)) process.exit(1);
    for (let i = 1; i < 3; i++) {
      const gap = streams[i].at - streams[i - 1].at;
      if (gap < 2990) { console.error(`only ${gap} ms between stream requests ${i - 1} and ${i}`); process.exit(2); }
    }
  '; then ok=1; break; else rc=$?; [ "$rc" -eq 2 ] && fail "the stream came back too early"; fi
  sleep 0.2
done
[ "${ok:-0}" -eq 1 ] || fail "the stream did not come back after the refusal"
ui wait --text "live"

# Reloaded from the web view's context menu, the page shows the login card again; signing in
# again asks for the stream once more. Only the new page's listeners can turn its indicator live.
streams=$(stack_order identity '{"op":"log"}' | node -e '
  const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
  console.log(log.filter((r) => r.url.startsWith("/api/app/stream?")).length);')
ui menu Reload
ui wait "push button" Anmelden
app_sign_in anna Geheim-123
ui wait --text "live"
ui screenshot "$WINDOW_ART/reloaded.png"
# Three more frames: a second stream would have connected long before.
after_sign_in=$(delivered)
for _ in $(seq 1 100); do [ "$(delivered)" -ge $((after_sign_in + 3)) ] && break; sleep 0.2; done
[ "$(delivered)" -ge $((after_sign_in + 3)) ] || fail "no frames after the second sign-in"

# Still the one stream, and every frame the gateway sent was handed to the page once. The tap is
# read before the log, so a frame it holds is in the log already; one sent a moment ago may still
# be on its way, so the check is repeated until all have arrived.
settled=0
for _ in $(seq 1 50); do
  cp "$tap" "$tap.read"
  if stack_order identity '{"op":"log"}' | node -e '
    const fs = require("fs");
    const [tapFile, before] = process.argv.slice(1);
    const count = (hashes) => hashes.reduce((m, h) => m.set(h, (m.get(h) ?? 0) + 1), new Map());
    const got = count(fs.readFileSync(tapFile, "utf8").split("\n")
      .filter((l) => l.startsWith("netz:state ")).map((l) => l.split(" ")[1]));
    const log = JSON.parse(fs.readFileSync(0, "utf8")).ok;
    const streams = log.filter((r) => r.url.startsWith("/api/app/stream?"));
    if (streams.length !== Number(before)) {
      console.error(`${streams.length - Number(before)} more stream request(s) after the reload`);
      process.exit(2);
    }
    const sent = count(streams.flatMap((r) => r.frames ?? []));
    for (const [hash, n] of got) {
      if (n > (sent.get(hash) ?? 0)) { console.error(`a frame reached the page ${n} times`); process.exit(2); }
    }
    for (const [hash, n] of sent) if ((got.get(hash) ?? 0) < n) process.exit(1);
  ' "$tap.read" "$streams"; then settled=1; break; else rc=$?; [ "$rc" -eq 2 ] && fail "not one stream with each frame once after the reload"; fi
  sleep 0.2
done
[ "$settled" -eq 1 ] || fail "frames the gateway sent did not reach the page"
echo "gateway window: live, refused, back again, one stream after a reload; screenshots in $WINDOW_ART"
