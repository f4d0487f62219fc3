#!/usr/bin/env bash
# The gateway's stream in the real window (run by scripts/test.d/57-gateway-window inside
# tests/window/session.sh, with tests/window/stack.sh up): after sign-in the live indicator turns to
# "live" as frames arrive; a refused stream shows its error line; 3 s later the stream is back.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "gateway window: $*" >&2; exit 1; }

# The first response brings two frames and ends cleanly, the second is refused, then frames flow.
stack_order identity '{"op":"fault","path":"/api/app/stream","fault":{"script":["frame","frame"]}}' >/dev/null
stack_order identity '{"op":"fault","path":"/api/app/stream","fault":{"status":403}}' >/dev/null

app_start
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
echo "gateway window: live, refused, back again; screenshots in $WINDOW_ART"
