#!/usr/bin/env bash
# The heavy-frame benchmark in the real window (WebKitGTK) on a virtual display: makes the frames
# with the page's fixture, runs gateway_page_bench and prints median, 95th percentile and mean per
# view (the window's clock counts whole milliseconds: the mean shows changes below one).
#
#   QUORVEL_ROOT=$PWD QUORVEL_BUILD=$PWD/build bench/page/gateway_frame_window.sh
set -euo pipefail
root=${QUORVEL_ROOT:?} build=${QUORVEL_BUILD:?}
cmake --build "$build" --target gateway_page_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node --input-type=module -e '
  const { make_frame, HEAVY } = await import(process.argv[1]);
  for (let tick = 0; tick < 8; tick++) console.log(JSON.stringify(make_frame({ ...HEAVY, tick })));
' "$root/frontend/tests/fixtures/gateway_frame.mjs" >"$work/frames.jsonl"
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
timeout 300 "$root/tests/window/session.sh" "$build/bench/page/gateway_page_bench" "$work/frames.jsonl" "$work/report.json"
if [ ! -s "$work/report.json" ]; then
  echo "gateway_frame_window: the page sent no report" >&2
  exit 1
fi
node --input-type=module -e '
  import { readFileSync } from "node:fs";
  const report = JSON.parse(readFileSync(process.argv[1], "utf8"));
  if (report.error) {
    console.error(`the probe failed: ${report.error}`);
    process.exit(1);
  }
  console.log(`heavy frame in the real window (WebKitGTK), ms per frame`);
  for (const [view, times] of Object.entries(report)) {
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
    console.log(`${view.padEnd(27)} median ${at(0.5).toFixed(0)}  p95 ${at(0.95).toFixed(0)}  mean ${mean.toFixed(2)}  (${times.length} frames)`);
  }
' "$work/report.json"
