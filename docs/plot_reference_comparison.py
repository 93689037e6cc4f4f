#!/usr/bin/python3
"""Relative error of each method's tails against the reference table, one panel per method.

usage: plot_reference_comparison.py REFERENCE_CSV OUTPUT_PNG   (the CSV written by nct_reference_comparison)

x: how far out the tail is, -log10(reference tail) on a symmetric-log axis (0 for a tail near 1);
y: log10 of the relative error, exact values at the bottom edge, values with no usable number
(no answer, no convergence, 0, NaN) as crosses at the top edge. Dotted lines: the smallest normal
double and long double, below which a method of that type has only its logarithm to give.
"""
import csv
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PANELS = [
    ("accurate", "accurate lower_tail / upper_tail"),
    ("accurate_log", "accurate log_lower_tail / log_upper_tail"),
    ("calculator", "calculator's method: P and 1 − P"),
    ("boost_long_double", "Boost.Math long double: cdf, complement"),
    ("boost_double", "Boost.Math double: cdf, complement"),
    ("scipy", "SciPy nct (double): cdf, sf"),
]
FLOOR, CEILING = -21.0, 2.0
COLOURS = {"lower": "#1f77b4", "upper": "#ff7f0e"}
RANGE_EDGES = [307.6527, 4931.4734]  # -log10 of the smallest normal double and long double


def main(csv_path, png_path):
    rows = list(csv.DictReader(open(csv_path, encoding="utf-8")))
    present = {r["method"] for r in rows}
    panels = [panel for panel in PANELS if panel[0] in present]  # SciPy only where it was measured
    figure, axes = plt.subplots(len(panels), 1, figsize=(10, 2.4 * len(panels)), sharex=True, sharey=True)
    for axis, (method, title) in zip(axes, panels):
        for tail, colour in COLOURS.items():
            good_x, good_y, failed_x = [], [], []
            for r in rows:
                if r["method"] != method or r["tail"] != tail:
                    continue
                x = -float(r["log10_reference"])
                if r["failure"]:
                    failed_x.append(x)
                    continue
                error = float(r["relative_error"])
                good_x.append(x)
                good_y.append(min(CEILING - 0.5, math.log10(error)) if error > 0 else FLOOR)
            axis.scatter(good_x, good_y, s=7, color=colour, alpha=0.6, label=f"{tail} tail")
            axis.scatter(failed_x, [CEILING] * len(failed_x), s=18, marker="x", color=colour)
        axis.axhline(-15, color="grey", linewidth=0.8, linestyle="--")
        for edge in RANGE_EDGES:
            axis.axvline(edge, color="grey", linewidth=0.8, linestyle=":")
        axis.set_title(title, fontsize=10)
        axis.set_ylim(FLOOR - 0.5, CEILING + 0.5)
        axis.set_ylabel("log10 rel. error")
        axis.set_xscale("symlog", linthresh=1)
    axes[0].legend(loc="center right", fontsize=8)
    axes[-1].set_xlabel("−log10(reference tail)   (crosses at the top: no usable number; dashed: 1e-15; dotted: "
                       "smallest normal double and long double)")
    figure.tight_layout()
    figure.savefig(png_path, dpi=80)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
