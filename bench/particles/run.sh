#!/usr/bin/env bash
# Frame rate and script time per frame of the traffic map's particles in the real window
# (WebKitGTK under a virtual display, software rendering), at 2,000 and 12,000 particles.
#   bench/particles/run.sh [build folder]      (default: $QUORVEL_BUILD or ./build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${QUORVEL_BUILD:-$here/../../build}}
cmake --build "$build" --target particles_bench >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config"
xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  timeout 120 "$build/bench/particles/particles_bench" | sed -n 's/^PARTICLES //p'
