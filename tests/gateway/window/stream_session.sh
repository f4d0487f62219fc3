#!/usr/bin/env bash
# The gateway's stream in the real window (run by scripts/test.d/57-gateway-stream-window inside
# tests/window/session.sh, with tests/window/stack.sh up): after sign-in the live indicator turns to
# "live" as frames arrive; a refused stream shows its error line; 3 s later the stream is back. After
# a reload of the page another user signs in: the stream moves to the new device at once, and its
# frames reach the new page, each once.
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

# Reloaded from the web view's context menu, the page shows the login card again, and another user
# signs in: the program closes the first device's stream and streams for the new device, without
# the pause, and the new page shows its frames. Only the new page's listeners can turn its
# indicator live.
stack_order identity '{"op":"account","name":"Jonas","password":"Geheim-456"}' >/dev/null
# The menu is WebKit's: German like the program where the locale lets its translation apply.
ui menu Reload "Neu laden"
ui wait "push button" Anmelden
app_sign_in jonas Geheim-456
ui wait --text "live"
ui screenshot "$WINDOW_ART/reloaded.png"

# The stream moved: the first device's connection was closed by the program, one stream with the
# second device followed it at once, and it stays open. Three of its frames reached the page,
# every frame the gateway sent reached the page at most once, and after the first frame of the new
# device none of the old one came. The tap is read before the log, so a frame it holds is in the
# log already.
moved=0
for _ in $(seq 1 100); do
  cp "$tap" "$tap.read"
  if stack_order identity '{"op":"log"}' | node -e '
    const fs = require("fs");
    const log = JSON.parse(fs.readFileSync(0, "utf8")).ok;
    const logins = log.filter((r) => r.url === "/api/app/login");
    const jonas = logins[logins.length - 1].device_id;
    const streams = log.filter((r) => r.url.startsWith("/api/app/stream?"));
    const last = streams[streams.length - 1];
    if (last.device_id !== jonas || !(last.frames?.length >= 3)) process.exit(1);
    const first = streams[streams.length - 2];
    const fail = (text) => { console.error(text); process.exit(2); };
    if (streams.filter((r) => r.device_id === jonas).length !== 1) fail("more than one stream for the second device");
    if (first.device_id === jonas || first.closed_at === undefined) fail("the stream of the first device was not closed");
    if (last.at - first.closed_at >= 2990) fail(`the second device waited ${last.at - first.closed_at} ms after the first`);
    if (last.closed_at !== undefined) fail("the stream of the second device was closed");
    const device = new Map(streams.flatMap((r) => (r.frames ?? []).map((h) => [h, r.device_id])));
    const got = fs.readFileSync(process.argv[1], "utf8").split("\n")
      .filter((l) => l.startsWith("netz:state ")).map((l) => l.split(" ")[1]);
    const count = (hashes) => hashes.reduce((m, h) => m.set(h, (m.get(h) ?? 0) + 1), new Map());
    const sent = count(streams.flatMap((r) => r.frames ?? []));
    for (const [hash, n] of count(got)) if (n > (sent.get(hash) ?? 0)) fail(`a frame reached the page ${n} times`);
    const from = got.findIndex((h) => device.get(h) === jonas);
    if (from < 0 || got.length - from < 3) process.exit(1);
    if (got.slice(from).some((h) => device.get(h) !== jonas)) fail("a frame of the first device came after one of the second");
  ' "$tap.read"; then moved=1; break; else rc=$?; [ "$rc" -eq 2 ] && fail "the stream did not move to the second device"; fi
  sleep 0.2
done
[ "$moved" -eq 1 ] || fail "no frames of the second device reached the page"
echo "gateway window: live, refused, back again, moved to the second user after a reload; screenshots in $WINDOW_ART"
