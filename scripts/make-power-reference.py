#!/usr/bin/python3
"""Writes tests/data/power_reference.tsv: high-precision powers, sample sizes, effect sizes,
significance levels and confidence limits of Student's t tests.

    /usr/bin/python3 scripts/make-power-reference.py > tests/data/power_reference.tsv
    /usr/bin/python3 scripts/make-power-reference.py --kinds power --no-header   # one kind of rows

The solves (sample_size, effect_size, alpha, interval) start from the answers of a built nct-power
(build/cli/power/nct-power, or $NCT_POWER) and polish them by the secant method at the working
precision; the value written is the root the mpmath methods establish (a start that fails falls back
to a bracket search), and a sample size is the n whose power and lower neighbour's power the two
methods put on either side of the target.

Needs mpmath (Debian: python3-mpmath; python3-gmpy2 makes it faster). The tests do not run this
script; its output is stored in the repository. Working precision 45 digits; a row is written only
where two independent methods agree to AGREEMENT_DIGITS significant digits, otherwise a note goes to
standard error and the row is left out.

The statistic T = (Z + delta) / S, Z standard normal, S = sqrt(V / df), V chi-square with df degrees
of freedom. Designs: one-sample and paired df = n - 1, delta = d sqrt(n); two-sample df = n1 + n2 - 2,
delta = d / sqrt(1/n1 + 1/n2). Critical values c are the upper alpha (one-sided) or alpha/2
(two-sided) points of the central t, from its closed form P(T > c) = I_x(df/2, 1/2) / 2 with
x = df / (df + c^2) (regularised incomplete beta), solved by a bracketing root finder.

The tails P(T > c) and P(T <= c) by two methods:
  chi:    integral over the chi variable s of Phi(delta - c s) (or Phi(c s - delta)) times the chi
          density g(s) = 2 (df/2)^(df/2) / Gamma(df/2) s^(df-1) exp(-df s^2 / 2), tanh-sinh
          quadrature split at the chi density's mode and a ladder of widths around it;
  normal: integral over the normal variable z of phi(z) times a regularised incomplete gamma
          function P or Q (a = df/2) of a ((z + delta)/c)^2 (conditioning on Z instead of S), split
          at z = -delta and around the normal density's bulk; for df > 10000, where mpmath's
          incomplete gamma series may not converge, the Taylor series in s about 1 with the central
          moments of S (method M of scripts/make-accurate-reference.py).
Power: greater P(T > c), less P(T < -c), two-sided the sum of both, each tail a positive integral of
its own (never one minus a number near one).

Rows (tab-separated, the column `kind` first):
  power         inputs -> power
  sample_size   design, alternative, rule of n2, d, alpha, target -> the smallest whole n1 with
                power >= target, the power at n and at n - 1 (both computed by both methods: the
                row states power(n - 1) < target <= power(n))
  effect_size   n, alpha, target -> d (root found with the chi method, the power at the root
                checked with the normal method)
  alpha         n, d, target -> alpha (likewise)
  interval      n, observed t, level -> the limits for delta (two-sided: both; greater: the lower
                bound; less: the upper bound), each root found with the chi method and its tail
                checked with the normal method
Values are written with 25 significant digits; "inf"/"-inf" for an unbounded end.
"""

import argparse
import importlib.util
import math
import multiprocessing
import os
import pathlib
import subprocess
import sys

import mpmath
from mpmath import mp, mpf

DIGITS = 45
AGREEMENT_DIGITS = 25
RESIDUAL_DIGITS = 22    # a solved row's target met by its root to this many digits (chi method)
OUTPUT_DIGITS = 25
LARGE_DF = 10000        # above it mpmath's incomplete gamma series may not converge
# The solves start from nct-power's answers (the root each row states is the one the two methods
# establish, whatever the start); a start that fails falls back to a bracket search.
NCT_POWER = os.environ.get("NCT_POWER", str(pathlib.Path(__file__).parent.parent / "build/cli/power/nct-power"))

# The moment series in s about 1 of scripts/make-accurate-reference.py (its method M), for df > LARGE_DF.
_spec = importlib.util.spec_from_file_location(
    "accurate_reference", pathlib.Path(__file__).with_name("make-accurate-reference.py"))
accurate_reference = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(accurate_reference)
accurate_reference.AGREEMENT_DIGITS = AGREEMENT_DIGITS


# ----------------------------------------------------------------------------- design algebra

def design(design_name, n, n2):
    """(df, delta per unit d) of a design."""
    if design_name in ("one-sample", "paired"):
        return n - 1, mp.sqrt(n)
    return n + n2 - 2, 1 / mp.sqrt(1 / n + 1 / n2)


def normal_cdf(u):
    return mp.erfc(-u / mp.sqrt(2)) / 2


def normal_pdf(u):
    return mp.exp(-u * u / 2) / mp.sqrt(2 * mp.pi)


def central_upper_tail(c, df):
    """P(T > c) of the central t, c >= 0."""
    x = df / (df + c * c)
    return mpmath.betainc(df / 2, mpf(1) / 2, 0, x, regularized=True) / 2


def bracket_root(f, a, b):
    """A root of f in [a, b] (f(a), f(b) of opposite signs) by the Anderson-Bjorck method."""
    return mp.findroot(f, (a, b), solver="anderson", tol=mpf(10) ** (-DIGITS + 5))


def polished_root(f, start, bracket):
    """The root of f by the secant method from `start` (a double-precision answer), or, where that
    fails or leaves the plausible range, by bracket() -> (a, b) and bracket_root."""
    try:
        root = mp.findroot(f, (start, start * (1 + mpf(10) ** -9)), solver="secant",
                           tol=mpf(10) ** (-DIGITS + 5), maxsteps=30)
        if abs(root - start) <= abs(start) * mpf(10) ** -6 + mpf(10) ** -12:
            return root
    except (ValueError, ZeroDivisionError):
        pass
    return bracket_root(f, *bracket())


def nct_power_answer(row):
    """nct-power's columns for a row (its --batch output after the three fields), as texts."""
    kind, design_name, alternative = row[:3]
    second = row[3] if kind == "sample_size" else row[4]
    arguments = [NCT_POWER, "--design", design_name, "--alternative", alternative, "--digits", "21",
                 "--solve", {"sample_size": "n", "effect_size": "d"}.get(kind, kind), "--batch"]
    if second != "-":
        rule, value = second.split("=")
        arguments += ["--" + rule, value]
    fields = row[4:7] if kind == "sample_size" else (row[3],) + row[5:7]
    output = subprocess.run(arguments, input="\t".join(fields) + "\n", capture_output=True, text=True,
                            env={"LC_ALL": "C"}).stdout
    return output.rstrip("\n").split("\t")[3:]


def critical_value(df, p):
    """c with P(T > c) = p for the central t, p < 1/2."""
    log_p = mp.log(p)
    f = lambda c: mp.log(central_upper_tail(c, df)) - log_p
    low, high = mpf(0), mpf(1)
    while f(high) > 0:
        low, high = high, high * 2
    return bracket_root(f, low, high)


# ----------------------------------------------------------------------------- two methods

def chi_tail(c, df, delta, upper):
    """P(T > c) (upper) or P(T <= c) by the integral over the chi variable."""
    half = df / 2
    log_constant = mp.log(2) + half * mp.log(half) - mp.loggamma(half)

    def integrand(s):
        if s == 0:
            return mpf(0)
        u = delta - c * s if upper else c * s - delta
        return normal_cdf(u) * mp.exp(log_constant + (df - 1) * mp.log(s) - df * s * s / 2)

    mode = mp.sqrt((df - 1) / df) if df > 1 else mpf(1) / 2
    width = 1 / mp.sqrt(2 * df)
    points = [mpf(0)]
    for k in (-40, -20, -10, -5, -2, 0, 2, 5, 10, 20, 40):
        s = mode + k * width
        if s > points[-1]:
            points.append(s)
    # Where Phi(+-(delta - c s)) turns over, the integrand has structure of width 1/|c|.
    if c != 0:
        turn = delta / c
        if turn > 0:
            points += [turn + k / abs(c) for k in (-8, -2, 0, 2, 8) if turn + k / abs(c) > 0]
    points = sorted(set(points)) + [mp.inf]
    return mp.quad(integrand, points, maxdegree=10)


def normal_tail(c, df, delta, upper):
    """P(T > c) (upper) or P(T <= c) by the integral over the normal variable, c != 0; above
    LARGE_DF by the moment series of S about 1 instead."""
    if df > LARGE_DF:
        log_lower, log_upper, _ = accurate_reference.method_taylor_s(c, df, delta)
        return mp.exp(log_upper if upper else log_lower)
    a = df / 2

    def incomplete(z, lower_part):
        y = (z + delta) / c
        return mpmath.gammainc(a, 0 if lower_part else a * y * y, a * y * y if lower_part else mp.inf,
                               regularized=True)

    # For c > 0: T > c <=> Z + delta > 0 and S < (Z + delta)/c; T <= c otherwise.
    # For c < 0: T > c <=> Z + delta >= 0, or Z + delta < 0 and S > (Z + delta)/c.
    # Split at z = -delta, around it, and around the normal density's bulk at z = 0.
    edge = -delta
    marks = sorted(set([edge + k for k in (-40, -16, -8, -4, -2, -1, -0.5, 0, 0.5, 1, 2, 4, 8, 16, 40)] +
                       [mpf(k) for k in (-40, -10, -5, -2, 0, 2, 5, 10, 40)]))
    if c > 0:
        side = [mpf(x) for x in marks if x >= edge] + [mp.inf]
        part = mp.quad(lambda z: normal_pdf(z) * incomplete(z, upper), side, maxdegree=10)
        return part if upper else normal_cdf(-delta) + part
    side = [-mp.inf] + [mpf(x) for x in marks if x <= edge]
    part = mp.quad(lambda z: normal_pdf(z) * incomplete(z, not upper), side, maxdegree=10)
    return normal_cdf(delta) + part if upper else part


METHODS = {"chi": chi_tail, "normal": normal_tail}


def power_by(method, alternative, c, df, delta):
    tail = METHODS[method]
    if alternative == "greater":
        return tail(c, df, delta, True)
    if alternative == "less":
        return tail(-c, df, delta, False)
    return tail(c, df, delta, True) + tail(-c, df, delta, False)


def study_power(method, design_name, alternative, n, n2, d, alpha, c=None):
    df, scale = design(design_name, n, n2)
    if c is None:
        c = critical_value(df, alpha / 2 if alternative == "two-sided" else alpha)
    return power_by(method, alternative, c, df, d * scale)


def agreement(p, q):
    if p == q:
        return mpf(99)
    return -mp.log10(abs(p - q) / max(abs(p), abs(q)))


def checked_power(design_name, alternative, n, n2, d, alpha):
    df, scale = design(design_name, n, n2)
    c = critical_value(df, alpha / 2 if alternative == "two-sided" else alpha)
    a = power_by("chi", alternative, c, df, d * scale)
    b = power_by("normal", alternative, c, df, d * scale)
    return a, agreement(a, b)


def solved_agreement(by_chi, by_normal, target):
    """The two methods' agreement at a root; 0 unless the root meets its target."""
    if agreement(by_chi, target) < RESIDUAL_DIGITS:
        return mpf(0)
    return agreement(by_chi, by_normal)


# ----------------------------------------------------------------------------- rows

def text(x):
    if x == mp.inf:
        return "inf"
    if x == -mp.inf:
        return "-inf"
    return mpmath.nstr(x, OUTPUT_DIGITS, min_fixed=-3, max_fixed=7, strip_zeros=False).replace("e", "E")


def second_size(rule, n):
    kind, value = rule.split("=")
    return mpf(value) * n if kind == "ratio" else mpf(value)


def power_row(row):
    _, design_name, alternative, n, rule, d, alpha = row
    n = mpf(n)
    n2 = second_size(rule, n) if design_name == "two-sample" else n
    value, agree = checked_power(design_name, alternative, n, n2, mpf(d), mpf(alpha))
    return value, [text(value)], agree


def sample_size_row(row):
    _, design_name, alternative, rule, d, alpha, target = row
    d, alpha, target = mpf(d), mpf(alpha), mpf(target)
    smallest = 2  # one-sample and paired; two samples: n1 >= 1, n2 >= 1, n1 + n2 >= 3
    if design_name == "two-sample":
        smallest = next(k for k in range(1, 100)
                        if second_size(rule, k) >= 1 and k + second_size(rule, k) >= 3)

    answer = nct_power_answer(row)
    if not answer or not answer[0]:
        return None, ["no candidate"], mpf(0)
    n = int(answer[0])

    def exact(n):
        n = mpf(n)
        n2 = second_size(rule, n) if design_name == "two-sample" else n
        return checked_power(design_name, alternative, n, n2, d, alpha)

    at, agree_at = exact(n)
    while at < target:  # the start was short
        n += 1
        at, agree_at = exact(n)
    if n > smallest:
        below, agree_below = exact(n - 1)
        while below >= target:
            n -= 1
            at, agree_at = below, agree_below
            if n == smallest:
                break
            below, agree_below = exact(n - 1)
    else:
        below, agree_below = mpf(0), mpf(99)
    return at, [str(n), text(at), text(below) if n > smallest else "-"], min(agree_at, agree_below)


def effect_size_row(row):
    _, design_name, alternative, n, rule, alpha, target = row
    n, alpha, target = mpf(n), mpf(alpha), mpf(target)
    n2 = second_size(rule, n) if design_name == "two-sample" else n
    df, scale = design(design_name, n, n2)
    c = critical_value(df, alpha / 2 if alternative == "two-sided" else alpha)
    sign = -1 if alternative == "less" else 1
    f = lambda delta: power_by("chi", alternative, c, df, sign * delta) - target

    def bracket():
        low, high = mpf(0), mpf(1)
        while f(high) < 0:
            low, high = high, high * 2
        return low, high

    delta = sign * polished_root(f, sign * mpf(nct_power_answer(row)[0]) * scale, bracket)
    d = delta / scale
    return d, [text(d)], solved_agreement(power_by("chi", alternative, c, df, delta),
                                          power_by("normal", alternative, c, df, delta), target)


def alpha_row(row):
    _, design_name, alternative, n, rule, d, target = row
    n, d, target = mpf(n), mpf(d), mpf(target)
    n2 = second_size(rule, n) if design_name == "two-sample" else n
    df, scale = design(design_name, n, n2)

    def power_at(log_alpha, method):
        alpha = mp.exp(log_alpha)
        c = critical_value(df, alpha / 2 if alternative == "two-sided" else alpha)
        return power_by(method, alternative, c, df, d * scale)

    f = lambda u: power_at(u, "chi") - target

    def bracket():
        low, high = mpf(-1), mpf(-1) / 2
        while f(low) > 0:
            high, low = low, low * 2
        while f(high) < 0:
            high = high / 2
        return low, high

    log_alpha = polished_root(f, mp.log(mpf(nct_power_answer(row)[0])), bracket)
    return mp.exp(log_alpha), [text(mp.exp(log_alpha))], solved_agreement(
        power_at(log_alpha, "chi"), power_at(log_alpha, "normal"), target)


def interval_row(row):
    _, design_name, alternative, n, rule, t, level = row
    n, t, level = mpf(n), mpf(t), mpf(level)
    n2 = second_size(rule, n) if design_name == "two-sample" else n
    df, _ = design(design_name, n, n2)
    p = (1 - level) / 2 if alternative == "two-sided" else 1 - level

    answer = nct_power_answer(row)  # d limits, then delta limits

    def limit(upper_tail):
        # The lower limit: P(T > t; delta) = p, increasing in delta; the upper: P(T <= t) = p.
        def f(delta):
            value = chi_tail(t, df, delta, upper_tail)
            return mp.log(value) - mp.log(p) if upper_tail else mp.log(p) - mp.log(value)

        def bracket():
            low, high = t - 1, t + 1
            while f(low) > 0:
                low = low - 2 * (high - low)
            while f(high) < 0:
                high = high + 2 * (high - low)
            return low, high

        root = polished_root(f, mpf(answer[2] if upper_tail else answer[3]), bracket)
        return root, solved_agreement(chi_tail(t, df, root, upper_tail),
                                      normal_tail(t, df, root, upper_tail), p)

    lower, agree_lower = limit(True) if alternative != "less" else (-mp.inf, mpf(99))
    upper, agree_upper = limit(False) if alternative != "greater" else (mp.inf, mpf(99))
    return lower, [text(lower), text(upper)], min(agree_lower, agree_upper)


HANDLERS = {"power": power_row, "sample_size": sample_size_row, "effect_size": effect_size_row,
            "alpha": alpha_row, "interval": interval_row}


def compute(row):
    mp.dps = DIGITS
    try:
        _, results, agree = HANDLERS[row[0]](row)
    except Exception as error:  # noqa: BLE001 - a row that fails is reported and left out
        return row, None, f"failed: {error!r}"
    if agree < AGREEMENT_DIGITS:
        return row, None, f"methods agree to {mpmath.nstr(agree, 3)} digits only"
    return row, results, f"{mpmath.nstr(min(agree, 99), 3)}"


# ----------------------------------------------------------------------------- the points

DESIGNS = ("one-sample", "paired", "two-sample")
ALTERNATIVES = ("two-sided", "greater", "less")
RULES = ("ratio=1", "ratio=2.5", "n2=40")


def rows():
    import random
    rng = random.Random(20261215)
    out = []
    # Powers over the grid's corners and random points: alpha 1e-6..0.2, d 0.01..5, n 2..1e6.
    alphas = ("1E-6", "1E-4", "0.001", "0.01", "0.05", "0.1", "0.2")
    for design_name in DESIGNS:
        for alternative in ALTERNATIVES:
            for _ in range(14):
                n = rng.choice([2, 3, 5, 10, 17, 30, 64, 100, 250, 1000, 4000, 20000, 150000, 1000000])
                if design_name == "two-sample":
                    n = min(n, 400000)
                d = f"{10 ** rng.uniform(-2, math.log10(5)):.3g}"
                if rng.random() < 0.6:  # most points where the power is neither alpha nor 1
                    delta = 10 ** rng.uniform(-1, math.log10(8))
                    d = f"{min(5.0, max(0.01, delta / math.sqrt(n))):.3g}"
                if alternative == "less" and rng.random() < 0.7:
                    d = "-" + d
                alpha = rng.choice(alphas)
                rule = rng.choice(RULES) if design_name == "two-sample" else "-"
                out.append(("power", design_name, alternative, str(n), rule, d, alpha))
    # Sample sizes: realistic targets, the whole range of d.
    for design_name in DESIGNS:
        for alternative in ALTERNATIVES:
            for _ in range(2):
                d = f"{10 ** rng.uniform(math.log10(0.02), math.log10(5)):.3g}"
                if alternative == "less":
                    d = "-" + d
                alpha = rng.choice(alphas)
                target = rng.choice(("0.5", "0.8", "0.9", "0.95", "0.99", "0.999"))
                rule = rng.choice(RULES[:2]) if design_name == "two-sample" else "-"
                out.append(("sample_size", design_name, alternative, rule, d, alpha, target))
    for design_name in DESIGNS:
        for alternative in ALTERNATIVES:
            for _ in range(1):
                n = str(rng.choice([2, 5, 12, 40, 300, 5000]))
                rule = rng.choice(RULES) if design_name == "two-sample" else "-"
                target = rng.choice(("0.5", "0.8", "0.9", "0.99"))
                out.append(("effect_size", design_name, alternative, n, rule, rng.choice(alphas), target))
                d = f"{10 ** rng.uniform(-1, 0.5):.3g}"
                if alternative == "less":
                    d = "-" + d
                out.append(("alpha", design_name, alternative, n, rule, d, target))
    for design_name in DESIGNS:
        for alternative in ALTERNATIVES:
            for _ in range(2):
                n = str(rng.choice([2, 3, 8, 20, 100, 2000, 100000]))
                rule = rng.choice(RULES) if design_name == "two-sample" else "-"
                t = f"{rng.choice([-1, 1]) * 10 ** rng.uniform(-1, 1.3):.4g}"
                level = rng.choice(("0.8", "0.9", "0.95", "0.99", "0.999999"))
                out.append(("interval", design_name, alternative, n, rule, t, level))
    return out


HEADER = {
    "power": "kind\tdesign\talternative\tn\tsecond\td\talpha\t|\tpower",
    "sample_size": "kind\tdesign\talternative\tsecond\td\talpha\ttarget\t|\tn\tpower_at_n\tpower_at_n_minus_1",
    "effect_size": "kind\tdesign\talternative\tn\tsecond\talpha\ttarget\t|\td",
    "alpha": "kind\tdesign\talternative\tn\tsecond\td\ttarget\t|\talpha",
    "interval": "kind\tdesign\talternative\tn\tsecond\tt\tlevel\t|\tdelta_lower\tdelta_upper",
}


def main():
    parser = argparse.ArgumentParser(description="Writes the power analysis reference table.")
    parser.add_argument("--kinds", default=",".join(HANDLERS), help="the kinds of rows to compute")
    parser.add_argument("--no-header", action="store_true", help="leave out the comment lines")
    arguments = parser.parse_args()
    kinds = arguments.kinds.split(",")
    points = [row for row in rows() if row[0] in kinds]
    if not arguments.no_header:
        print("# Power analysis reference, written by scripts/make-power-reference.py (see its header).")
        print("# Columns by kind (the inputs, then '|', then the results, then the agreement in digits):")
        for kind, header in HEADER.items():
            print(f"# {header}\tagreement")
    with multiprocessing.Pool(2) as pool:
        for row, results, note in pool.imap(compute, points):
            if results is None:
                print(f"left out {row}: {note}", file=sys.stderr, flush=True)
                continue
            print("\t".join(list(row) + ["|"] + results + [note]), flush=True)


if __name__ == "__main__":
    main()
