#!/usr/bin/python3
"""The accurate lower tail against Boost.Math's double without promotion, per evaluation, on the
benchmark's grid and off it: for each benchmark binary given, the smallest time over RUNS runs, the
binaries' runs alternated so that a change in the machine's load reaches all of them alike, each run
pinned to CORE.

  scripts/speed-against-boost.py [--core N] [--runs N] BENCHMARK...

BENCHMARK is a build's bench/nct_benchmark (two builds to compare a change: before and after). The
smallest of several runs is the figure least moved by other work on a shared machine."""
import argparse
import json
import os
import subprocess
import tempfile

BENCHMARKS = "^(accurate_lower_tail|boost_double_unpromoted)/(grid|off_grid)$"


def one_run(binary, core):
    """{benchmark name: seconds per evaluation} from one run of `binary`."""
    handle, path = tempfile.mkstemp(suffix=".json")
    os.close(handle)
    try:
        subprocess.run(["taskset", "-c", str(core), binary, f"--benchmark_filter={BENCHMARKS}",
                        f"--benchmark_out={path}", "--benchmark_out_format=json"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(path, encoding="utf-8") as out:
            return {b["name"]: b["time_per_evaluation"] for b in json.load(out)["benchmarks"]}
    finally:
        os.remove(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--core", type=int, default=5)
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    best = {binary: {} for binary in args.binaries}
    for _ in range(args.runs):
        for binary in args.binaries:
            for name, seconds in one_run(binary, args.core).items():
                best[binary][name] = min(best[binary].get(name, seconds), seconds)
    for binary in args.binaries:
        figures = []
        for points in ("grid", "off_grid"):
            ours = best[binary][f"accurate_lower_tail/{points}"] * 1e6
            boost = best[binary][f"boost_double_unpromoted/{points}"] * 1e6
            figures.append(f"{points}: {ours:.2f} µs against {boost:.2f} µs, {ours / boost:.2f} times")
        print(f"{binary}: " + "; ".join(figures))


if __name__ == "__main__":
    main()
