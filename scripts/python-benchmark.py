#!/usr/bin/python3
"""Times the Python module's nct.cdf on 10^6 points (the benchmark's 648-point grid repeated) against
the C++ call on the same grid (nct_benchmark's accurate_lower_tail/grid) and against SciPy's
scipy.stats.nct.cdf, and prints per-element times.

    /usr/bin/python3 scripts/python-benchmark.py [BUILD_DIR]     (default build/)

CPU time is summed over all threads (time.process_time), so the module's per-element CPU time
compares with the C++ call's one-thread time; wall time shows what the module's threads gain.
"""
import itertools
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
sys.path.insert(0, os.path.join(build, "python"))
import nct  # noqa: E402  (from the build tree)

# grids/timing_grid.hpp: delta outermost, then t, then df
grid_t = [-3, -1, 0, 0.5, 1, 2, 3, 5, 10]
grid_df = [0.5, 1, 2.5, 5, 10, 20.5, 41, 60, 1000]
grid_delta = [-2, -0.5, 0, 0.5, 1, 3, 8, 12]
grid = np.array([(t, df, d) for d, t, df in itertools.product(grid_delta, grid_t, grid_df)])
count = 1_000_000
points = np.resize(grid, (count, 3))
x, df, nc = points[:, 0].copy(), points[:, 1].copy(), points[:, 2].copy()


def timed(function):
    wall, cpu = time.perf_counter(), time.process_time()
    function()
    return time.perf_counter() - wall, time.process_time() - cpu


rows = []
wall, cpu = timed(lambda: nct.cdf(x, df, nc))
rows.append(("nct.cdf (float64 out)", wall, cpu))
wall, cpu = timed(lambda: nct.cdf(x, df, nc, dtype=np.longdouble))
rows.append(("nct.cdf (long double out)", wall, cpu))
try:
    from scipy.stats import nct as scipy_nct
    import scipy
    wall, cpu = timed(lambda: scipy_nct.cdf(x, df, nc))
    rows.append((f"scipy.stats.nct.cdf (SciPy {scipy.__version__})", wall, cpu))
except ImportError:
    pass

benchmark = os.path.join(build, "bench", "nct_benchmark")
cpp_ns = None
if os.path.exists(benchmark):
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        subprocess.run([benchmark, "--benchmark_filter=^accurate_lower_tail/grid$", "--benchmark_repetitions=3",
                        "--benchmark_report_aggregates_only=true", f"--benchmark_out={report.name}",
                        "--benchmark_out_format=json"], capture_output=True, check=True)
        runs = json.load(report)["benchmarks"]
    median = next(r for r in runs if r.get("aggregate_name") == "median")
    cpp_ns = median["time_per_evaluation"] * 1e9

print(f"{count:,} points (the 648-point grid repeated), {os.cpu_count()} cores")
print(f"{'call':<44} {'wall ns/element':>16} {'CPU ns/element':>16} {'CPU / C++':>10}")
for name, wall, cpu in rows:
    ratio = f"{cpu * 1e9 / count / cpp_ns:.2f}" if cpp_ns else "-"
    print(f"{name:<44} {wall * 1e9 / count:>16.0f} {cpu * 1e9 / count:>16.0f} {ratio:>10}")
if cpp_ns:
    print(f"{'C++ nct::accurate::lower_tail, one thread':<44} {cpp_ns:>16.0f} {cpp_ns:>16.0f} {1:>10.2f}")
