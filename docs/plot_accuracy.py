#!/usr/bin/python3
"""Heat maps of |ours - Boost.Math| over t and delta for a few degrees of freedom.

usage: plot_accuracy.py ACCURACY_CSV OUTPUT_PNG   (the CSV written by nct_accuracy_report)
"""
import csv
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import ListedColormap  # noqa: E402

PANELS = [0.5, 10, 100, 10000]


def main(csv_path, png_path):
    rows = list(csv.DictReader(open(csv_path, encoding="utf-8")))
    ts = sorted({float(r["t"]) for r in rows})
    deltas = sorted({float(r["delta"]) for r in rows})
    figure, axes = plt.subplots(1, len(PANELS), figsize=(4.2 * len(PANELS), 4.4), sharey=True)
    for axis, df in zip(axes, PANELS):
        grid = [[math.nan] * len(ts) for _ in deltas]
        unconverged = [[math.nan] * len(ts) for _ in deltas]
        for r in rows:
            if float(r["df"]) != df:
                continue
            i, j = deltas.index(float(r["delta"])), ts.index(float(r["t"]))
            if r["outcome"] == "converged":
                grid[i][j] = math.log10(max(float(r["absolute_difference"]), 1e-20))
            else:
                unconverged[i][j] = 1
        image = axis.imshow(grid, origin="lower", aspect="auto", cmap="viridis", vmin=-20, vmax=-10,
                            extent=(-0.5, len(ts) - 0.5, -0.5, len(deltas) - 0.5))
        axis.imshow(unconverged, origin="lower", aspect="auto", cmap=ListedColormap(["#d62728"]),
                    extent=(-0.5, len(ts) - 0.5, -0.5, len(deltas) - 0.5))
        ticks = [k for k, t in enumerate(ts) if t in (-40, -10, -3, 0, 3, 10, 40)]
        axis.set_xticks(ticks, [f"{ts[k]:g}" for k in ticks])
        axis.set_yticks(range(0, len(deltas), 4), [f"{deltas[k]:g}" for k in range(0, len(deltas), 4)])
        axis.set_title(f"df = {df:g}")
        axis.set_xlabel("t (grid index, labelled)")
    axes[0].set_ylabel("delta")
    figure.colorbar(image, ax=axes, label="log10 |ours - Boost.Math|   (red: no convergence)",
                    fraction=0.025, pad=0.02)
    figure.savefig(png_path, dpi=90, bbox_inches="tight")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
