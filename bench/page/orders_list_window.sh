#!/usr/bin/env bash
# The 500-order list in the real window (WebKitGTK) on a virtual display: writes the list as the
# command answers it (the simulated service's generated orders), runs orders_page_bench and prints
# median and 95th percentile of the page's part.
#
#   QUORVEL_ROOT=$PWD QUORVEL_BUILD=$PWD/build bench/page/orders_list_window.sh
#   ... bench/page/orders_list_window.sh --rounds 5 before=/path/to/orders_page_bench after=build
#
# With several programs (LABEL=PATH, or LABEL=build for this build's) they take turns, one window
# session each per round, so that the machine's changing load falls on all of them alike; the
# figures are over all runs of a program, with the median of each round beside them.
set -euo pipefail
root=${QUORVEL_ROOT:?} build=${QUORVEL_BUILD:?}
rounds=1
if [ "${1:-}" = --rounds ]; then
  rounds=$2
  shift 2
fi
[ $# -gt 0 ] || set -- "this build=build"
cmake --build "$build" --target orders_page_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node --input-type=module -e '
  const { bulkOrders } = await import(process.argv[1]);
  process.stdout.write(JSON.stringify(bulkOrders(500)));
' "$root/tests/peers/accounting/routes/orders.mjs" >"$work/list.json"
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
for round in $(seq "$rounds"); do
  index=0
  for entry in "$@"; do
    program=${entry#*=}
    [ "$program" = build ] && program=$build/bench/page/orders_page_bench
    timeout 300 "$root/tests/window/session.sh" "$program" "$work/list.json" | tail -n 1 >"$work/report.$index.$round.json"
    index=$((index + 1))
  done
done
node --input-type=module -e '
  import { readFileSync, statSync } from "node:fs";
  const [list, work, rounds, ...labels] = process.argv.slice(1);
  const at = (times, q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const sorted = (times) => [...times].sort((a, b) => a - b);
  console.log(`500 orders (${(statSync(list).size / 1000).toFixed(0)} KB) in the real window (WebKitGTK), ms from the reload click`);
  labels.forEach((label, index) => {
    const all = {};
    const per_round = {};
    for (let round = 1; round <= Number(rounds); round++) {
      const report = JSON.parse(readFileSync(`${work}/report.${index}.${round}.json`, "utf8").trim() || "{}");
      if (Object.keys(report).length === 0) throw new Error(`${label}: round ${round} brought no report`);
      if (report.error) throw new Error(`${label}: round ${round}: ${report.error}`);
      for (const [what, times] of Object.entries(report)) {
        (all[what] ??= []).push(...times);
        (per_round[what] ??= []).push(at(sorted(times), 0.5).toFixed(1));
      }
    }
    console.log(label.split("=")[0]);
    for (const [what, times] of Object.entries(all)) {
      const s = sorted(times);
      const rounds_text = per_round[what].length > 1 ? `  rounds ${per_round[what].join(" ")}` : "";
      console.log(`  ${what.padEnd(10)} median ${at(s, 0.5).toFixed(1)}  p95 ${at(s, 0.95).toFixed(1)}  (${s.length} runs)${rounds_text}`);
    }
  });
' "$work/list.json" "$work" "$rounds" "$@"
