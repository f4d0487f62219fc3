#!/usr/bin/env python3
"""Compares the KEM timings of two crypto_bench builds on a loaded machine.

    bench/crypto/compare_kems.py BASELINE_BENCH NEW_BENCH [--pairs 5] [--cpu 0]

Runs the two programs alternately (baseline, new, baseline, new, ...) pinned to one processor,
so that both see the same load, and prints per operation the median over the runs of each
program's time per operation and the ratio baseline / new (above 1: the new build is faster),
with the range of each build's runs and of the ratios within each pair.
The time is processor time by default: on a processor shared with other work the wall-clock
time also counts the other work's turns.
Any build of crypto_bench with the same benchmark names will do, e.g. one of an older commit
built in a folder of its own.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

OPERATIONS = ["MlKem768Keygen", "MlKem768Encaps", "MlKem768Decaps",
              "Kyber1024Keygen", "Kyber1024Encaps", "Kyber1024Decaps"]


def run_once(program, min_time, clock):
    output = subprocess.run(
        [program, "--benchmark_filter=^(" + "|".join(OPERATIONS) + ")$",
         "--benchmark_format=json", "--benchmark_min_time=" + min_time],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for entry in json.loads(output)["benchmarks"]:
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
        times[entry["name"]] = entry[clock + "_time"] * scale
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("baseline")
    parser.add_argument("new")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=0)
    parser.add_argument("--min-time", default="0.3", help="per benchmark, in seconds")
    parser.add_argument("--clock", choices=["cpu", "real"], default="cpu")
    args = parser.parse_args()

    os.sched_setaffinity(0, {args.cpu})  # inherited by both programs
    runs = {"baseline": [], "new": []}
    for pair in range(args.pairs):
        for which in ("baseline", "new"):
            runs[which].append(run_once(getattr(args, which), args.min_time, args.clock))
        print(f"pair {pair + 1} of {args.pairs} done", file=sys.stderr)

    print(f"medians of {args.pairs} alternating runs each, on processor {args.cpu}, {args.clock} time in µs;")
    print("the ranges are those of each build's runs and of the ratios within each pair")
    print(f"{'operation':<18}{'baseline':>10}{'range':>14}{'new':>10}{'range':>14}{'ratio':>8}{'range':>14}")
    for operation in OPERATIONS:
        baselines = [run[operation] for run in runs["baseline"]]
        news = [run[operation] for run in runs["new"]]
        ratios = [b / n for b, n in zip(baselines, news)]
        baseline, new = statistics.median(baselines), statistics.median(news)
        print(f"{operation:<18}{baseline:>10.1f}{min(baselines):>7.1f}-{max(baselines):<6.1f}"
              f"{new:>10.1f}{min(news):>7.1f}-{max(news):<6.1f}"
              f"{baseline / new:>7.2f}x{min(ratios):>7.2f}-{max(ratios):.2f}x")


if __name__ == "__main__":
    main()
