#!/usr/bin/python3
"""SciPy's noncentral t (scipy.stats.nct, double precision) at the reference table's points, as a
peer for nct_reference_comparison: one CSV row per point with cdf and sf, "nan" where SciPy raised.

usage: scipy_peer.py REFERENCE_TABLE > scipy.csv
"""
import csv
import sys
import warnings

from scipy.stats import nct


def main(table_path):
    warnings.simplefilter("ignore")  # SciPy's integration warnings: its numbers are judged, not its notes
    lines = [line for line in open(table_path, encoding="utf-8") if not line.startswith("#")]
    rows = csv.DictReader(lines, delimiter="\t")
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["t", "df", "delta", "lower", "upper"])
    for r in rows:
        t, df, delta = float(r["t"]), float(r["df"]), float(r["delta"])
        values = []
        for tail in (nct.cdf, nct.sf):
            try:
                values.append(repr(float(tail(t, df, delta))))
            except Exception:  # noqa: BLE001 - any failure is a missing value
                values.append("nan")
        out.writerow([r["t"], r["df"], r["delta"], *values])


if __name__ == "__main__":
    main(sys.argv[1])
