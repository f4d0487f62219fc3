#!/usr/bin/env bash
# The window under a fast stream (run by scripts/test.d/57-gateway-stream-window inside
# tests/window/session.sh, with tests/window/stack.sh up): signed in, the simulated gateway sends 20
# frames a second; after a warm-up the window process's resident memory may grow by at most
# 8 MB over a minute. Every frame handed to the page must be let go once it is delivered:
# a frame is about 100 KB, so keeping each one would grow the process by 100 MB a minute.
#
# What is measured is the program's own process (quorvel, the UI process), where the events to
# the page are made; the web page runs in WebKit's web process apart from it.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "gateway soak: $*" >&2; exit 1; }
warm_up=15
minute=60
bound_kb=8192

tap="$WINDOW_ART/soak-events.tap"
: >"$tap"
delivered() { grep -c '^netz:state ' "$tap" || true; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }

# The rate applies to streams opened from now on.
stack_order identity '{"op":"hz","hz":20}' >/dev/null
QUORVEL_EVENT_TAP="$tap" LD_PRELOAD="$QUORVEL_BUILD/tests/window/libevent_tap.so" app_start
app_sign_in anna Geheim-123
ui wait --text "live"

sleep "$warm_up"
start_kb=$(rss_kb)
start_frames=$(delivered)
echo "gateway soak: after ${warm_up} s of warm-up ${start_kb} kB resident, ${start_frames} frames delivered"
for _ in $(seq 1 $((minute / 10))); do
  sleep 10
  echo "gateway soak: $(rss_kb) kB resident, $(delivered) frames delivered"
done
end_kb=$(rss_kb)
frames=$(( $(delivered) - start_frames ))

# The load must have been there: at least half the rate reached the page.
[ "$frames" -ge $((minute * 10)) ] || fail "only $frames frames reached the page in ${minute} s"
growth=$((end_kb - start_kb))
[ "$growth" -le "$bound_kb" ] ||
  fail "the window process grew by ${growth} kB over ${minute} s and ${frames} frames (bound ${bound_kb} kB)"
echo "gateway soak: ${frames} frames in ${minute} s, resident memory ${start_kb} kB to ${end_kb} kB (bound +${bound_kb} kB)"
