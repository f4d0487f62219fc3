#!/usr/bin/env bash
# The 500-order list in the real window (WebKitGTK) on a virtual display: writes the list as the
# command answers it (the simulated service's generated orders), runs orders_page_bench and prints
# median and 95th percentile of the page's part.
#
#   QUORVEL_ROOT=$PWD QUORVEL_BUILD=$PWD/build bench/page/orders_list_window.sh
set -euo pipefail
root=${QUORVEL_ROOT:?} build=${QUORVEL_BUILD:?}
cmake --build "$build" --target orders_page_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node --input-type=module -e '
  const { bulkOrders } = await import(process.argv[1]);
  process.stdout.write(JSON.stringify(bulkOrders(500)));
' "$root/tests/peers/accounting/routes/orders.mjs" >"$work/list.json"
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
timeout 300 "$root/tests/window/session.sh" "$build/bench/page/orders_page_bench" "$work/list.json" >"$work/report.json"
node --input-type=module -e '
  import { readFileSync, statSync } from "node:fs";
  const report = JSON.parse(readFileSync(process.argv[1], "utf8").trim().split("\n").at(-1));
  console.log(`500 orders (${(statSync(process.argv[2]).size / 1000).toFixed(0)} KB) in the real window (WebKitGTK), ms from the reload click`);
  for (const [what, times] of Object.entries(report)) {
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    console.log(`${what.padEnd(10)} median ${at(0.5).toFixed(1)}  p95 ${at(0.95).toFixed(1)}  (${times.length} runs)`);
  }
' "$work/report.json" "$work/list.json"
