#!/usr/bin/python3
"""Writes tests/data/accurate_reference.tsv: high-precision values of the noncentral t distribution.

    /usr/bin/python3 scripts/make-accurate-reference.py > tests/data/accurate_reference.tsv

or, to add blocks of points to the stored table without remaking it (its rows stay byte for byte,
the block's rows follow, its first line says what was added),

    /usr/bin/python3 scripts/make-accurate-reference.py --blocks huge_t,tiny_df,small_df

Blocks (BLOCKS): huge_t, |t| from 1e10 to 1e4000 with df from 1e-3 to 1; tiny_df, df from 1e-12
to 1e-3 with t from 1e-3 to 1e200; small_df, df from 1e-4 to 1e-2 with t from 1 to 1e3 and delta
up to 100; deltas of both signs up to 40 (100 in small_df).

Needs mpmath (Debian: apt-get install python3-mpmath; python3-gmpy2 makes it several times faster).
The tests do not run this script; its output is stored in the repository.

Notation: T = (Z + delta) / S with Z standard normal and S = sqrt(V / df), V chi-square with df
degrees of freedom. For every point the script computes P(T <= t), P(T > t), their natural logarithms
and the density f(t) by two independent methods at 50 or more significant digits of working
precision and writes the point only where the two agree to AGREEMENT_DIGITS significant digits in
every column (relative); otherwise it prints a note on standard error and leaves the point out.

Method A (every point): integrals over the chi variable s, in x = ln s, of
    P(T <= t) = int Phi(t s - delta) g(s) ds,   P(T > t) = int Phi(delta - t s) g(s) ds,
    f(t)      = int s phi(t s - delta) g(s) ds,
g(s) = 2 (df/2)^(df/2) / Gamma(df/2) s^(df-1) exp(-df s^2 / 2) the density of S. Both tails are
positive integrals of their own, never 1 - (a number near 1). Each integrand is handled through its
logarithm: its maximum is located, the integrand is scaled by it, and tanh-sinh quadrature (mpmath
quad) runs over intervals that end where the integrand has fallen by e^-2, e^-10, e^-40, e^-150 from
the maximum on both sides (Witkovsky 2013 uses the same idea of integrating a well-behaved
integrand over its effective support). Where the normal factor changes (|t| s from 1e-3 to
|delta| + 17 or so) the intervals are at most 3 long; to the left of that they grow geometrically,
as for small df the chi variable spreads over |x| up to about 150 / df (1.5e14 at df = 1e-12), its
density in x tending to df e^(df x) for x < 0.

The second method is the first of these that applies:
  Z  t = 0:  P(T <= 0) = Phi(-delta), P(T > 0) = Phi(delta), f(0) = phi(delta) E[S].
  T  |t| max(1, |delta|) <= 0.05: Taylor series in t about 0, with the moments E[S^k] = (2/df)^(k/2)
     Gamma((df+k)/2) / Gamma(df/2):
       P(T <= t) = sum_k t^k / k! E[S^k] Phi^(k)(-delta),  P(T > t) = sum_k (-t)^k / k! E[S^k] Phi^(k)(delta),
       f(t) = sum_k t^k / k! E[S^(k+1)] phi^(k)(-delta),  with phi^(k)(u) = (-1)^k He_k(u) phi(u).
     Used where the series converges to the working precision within SERIES_TERMS terms.
  M  df >= 1e4 (S concentrated near 1, where the incomplete gamma function is slow): Taylor series in s about 1 with the central moments
     E[(S - 1)^m] (exact, from the raw moments at raised precision):
       P(T <= t) = sum_m E[(S-1)^m] / m! t^m Phi^(m)(t - delta),  P(T > t) likewise with (-t, delta - t),
       f(t) = sum_m E[(S-1)^m] / m! (t^m phi^(m)(t - delta) + m t^(m-1) phi^(m-1)(t - delta)).
     Used where it converges within SERIES_TERMS terms (t^2 (t - delta)^2 not large against df).
  B  df <= 1e6: integrals over the normal variable (conditioning on Z instead of S). For t > 0,
     with w = z + delta = t y and a = df/2:
       P(T > t)  = int_0^inf t phi(t y - delta) P(a, a y^2) dy,
       P(T <= t) = Phi(-delta) + int_0^inf t phi(t y - delta) Q(a, a y^2) dy,
     P, Q the regularised incomplete gamma functions (for x > a + 1 Q(a, x) by the continued
     fraction of DLMF 8.9.2, elsewhere mpmath gammainc; Q = 1 - P for x < a at a precision raised
     by the digits it cancels, about -log10(a ln(1/x)) for small a); t < 0 by the reflection
     P(T <= t; df, delta) = P(T > -t; df, -delta). The density from the identity
       f(t) = (df / t) (P(T <= t sqrt(1 + 2/df); df + 2, delta) - P(T <= t; df, delta))
     (differentiate the chi density: (s^2 - 1) g_df(s) = -(s g_df(s))' / df, then integrate by
     parts), with the integrals computed at a precision raised by the digits the difference cancels.
Points where none of T, M, B applies are left out with a note.

The values written are method A's. Inputs t, df, delta are the decimal texts in the first three
columns; the reference is for the exact decimal numbers (they are converted at the working
precision, far beyond the 25 digits written). lower = P(T <= t), upper = P(T > t), log_lower and
log_upper their natural logarithms, density f(t); 25 significant digits, exponent form. Tail
values below the long double range are written as well. The last two columns name the second
method and give the smallest agreement (significant digits) between the two methods over the row.
"""

import argparse
import datetime
import math
import multiprocessing
import os
import random
import signal
import sys
import time

import mpmath
from mpmath import mp, mpf

AGREEMENT_DIGITS = 30   # required agreement between the two methods, in every column
BASE_DIGITS = 50        # working precision before guard digits
QUADRATURE_DIGITS = 50  # precision of the quadrature rules (the integrands get the working precision)
# Quadrature intervals end where the integrand has fallen by e^-level from its maximum; it is
# neglected below e^-150.
LEVELS = (2, 10, 40, 150)
MAX_PIECE = 3           # longest quadrature interval where the integrand has structure (see log_integral)
SERIES_TERMS = 160      # most terms tried in the series methods T and M
POINT_SECONDS = 900     # a point taking longer is left out with a note
OUTPUT_DIGITS = 25


class MethodNotApplicable(Exception):
    """The method cannot give the value to the working precision at this point."""


# ----------------------------------------------------------------------------- normal distribution

def log_normal_cdf(u):
    """ln Phi(u) for any real u, accurate in both tails."""
    if u < 0:
        return mp.log(mp.erfc(-u / mp.sqrt(2)) / 2)
    return mpmath.log1p(-mp.erfc(u / mp.sqrt(2)) / 2)


def log_normal_pdf(u):
    return -u * u / 2 - mp.log(2 * mp.pi) / 2


def log_add(p, q):
    """ln(e^p + e^q)."""
    if p < q:
        p, q = q, p
    return p + mpmath.log1p(mp.exp(q - p))


def log_tail_pair(log_lower, log_upper):
    """The logarithms as written: ln of the smaller tail directly, ln of the larger as log1p of
    minus the smaller, so that a log near 0 keeps its relative accuracy."""
    if log_lower < log_upper:
        return log_lower, mpmath.log1p(-mp.exp(log_lower))
    return mpmath.log1p(-mp.exp(log_upper)), log_upper


# ----------------------------------------------------------------------------- quadrature

def level_points(log_integrand, mode, top, start, levels):
    """The maximum and, on either side of it, the points where the integrand has fallen by
    e^-level for each of `levels` (doubling the distance until below the last level, then
    bisection for each level)."""
    points = [mode]
    for side in (1, -1):
        steps = [(mpf(0), top)]
        distance = max(start, mp.mpf(2) ** (-mp.prec // 2) * (1 + abs(mode)))
        for _ in range(5000):
            steps.append((distance, log_integrand(mode + side * distance)))
            if steps[-1][1] < top - levels[-1]:
                break
            distance *= 2
        else:
            raise MethodNotApplicable("integrand does not decay")
        for level in levels:
            index = next(i for i, (_, value) in enumerate(steps) if value < top - level)
            near, far = steps[index - 1][0], steps[index][0]
            for _ in range(20):
                middle = (near + far) / 2
                if log_integrand(mode + side * middle) < top - level:
                    far = middle
                else:
                    near = middle
            points.append(mode + side * far)
    return sorted(set(points))


def structured_points(points, structure_from, structure_to=None):
    """`points` with further breakpoints: between structure_from and structure_to (or the end)
    every MAX_PIECE; below structure_from at structure_from - MAX_PIECE 2^k, k = 0, 1, ..., so
    that an interval reaching far to the left (small df spreads the chi variable over |x| up to
    about 150 / df) does not hold the integrand's structure in a layer at its end."""
    left, right = points[0], points[-1]
    high = right if structure_to is None else min(right, structure_to)
    breaks = set(points)
    if left < structure_from < right:
        breaks.add(structure_from)
    distance = mpf(MAX_PIECE)
    while structure_from - distance > left:
        if structure_from - distance < right:
            breaks.add(structure_from - distance)
        distance *= 2
    low = max(left, structure_from)
    if high > low:
        count = int(mp.ceil((high - low) / MAX_PIECE))
        breaks.update(low + (high - low) * k / count for k in range(1, count + 1))
    return sorted(breaks)


def log_integral(log_integrand, start, step, structure_from=None, digits=None, structure_to=None):
    """ln of the integral over the real line of exp(log_integrand(x)), for a unimodal integrand.

    Finds the maximum (walk uphill from `start`, then golden-section search), scales the integrand
    by it, and integrates with tanh-sinh over intervals that end where the integrand has fallen
    by e^-2, e^-10, e^-40, e^-150 from its maximum on either side (halved where needed). Returns (ln integral, relative error
    estimate). The quadrature runs at `digits` (default QUADRATURE_DIGITS) significant digits and
    aims at a relative error of 10^-(digits - 6). Intervals between `structure_from` and
    `structure_to` (default: the end) are at most MAX_PIECE long: there the integrand varies on a
    scale of 1 and has complex singularities at distances of order 1 from the real axis, which
    slow tanh-sinh quadrature down and can make its error estimate too optimistic on a longer
    interval; left of structure_from the intervals grow geometrically (see structured_points)."""
    digits = digits or QUADRATURE_DIGITS
    f_start = log_integrand(start)
    h = step
    a, b, c = start - h, start, start + h
    fa, fb, fc = log_integrand(a), f_start, log_integrand(c)
    for _ in range(2000):
        if fb >= fa and fb >= fc:
            break
        if fc > fb:
            a, fa, b, fb = b, fb, c, fc
            h *= 2
            c = b + h
            fc = log_integrand(c)
        else:
            c, fc, b, fb = b, fb, a, fa
            h *= 2
            a = b - h
            fa = log_integrand(a)
    else:
        raise MethodNotApplicable("no maximum found")
    # golden-section search until the bracket is flat within 1e-3
    ratio = (mp.sqrt(5) - 1) / 2
    for _ in range(400):
        if fb - fa < mpf('1e-3') and fb - fc < mpf('1e-3'):
            break
        if c - b > b - a:
            x = b + (1 - ratio) * (c - b)
            fx = log_integrand(x)
            if fx > fb:
                a, fa, b, fb = b, fb, x, fx
            else:
                c, fc = x, fx
        else:
            x = b - (1 - ratio) * (b - a)
            fx = log_integrand(x)
            if fx > fb:
                c, fc, b, fb = b, fb, x, fx
            else:
                a, fa = x, fx
    mode, top = b, fb

    working = mp.dps

    def scaled(x):
        with mp.workdps(working):
            return mp.exp(log_integrand(x) - top)

    # The scaled integrand is of order 1 near its maximum, so the quadrature itself needs no guard
    # digits: it runs at `digits`, the integrand at the working precision. Intervals whose
    # error estimate is too large are halved (the integrand can have complex singularities near
    # the real axis, at distances of order 1 in x, where t s is large).
    points = level_points(log_integrand, mode, top, c - a, LEVELS)
    if structure_from is not None:
        points = structured_points(points, structure_from, structure_to)
    with mp.workdps(digits):
        pieces = [(p, q) + tuple(mp.quad(scaled, [p, q], error=True)) for p, q in zip(points, points[1:])]
        for _ in range(20):
            value = mp.fsum(piece[2] for piece in pieces)
            tolerance = mpf(10) ** (6 - digits) * value
            if all(piece[3] <= tolerance for piece in pieces):
                break
            refined = []
            for p, q, piece_value, piece_error in pieces:
                if piece_error <= tolerance:
                    refined.append((p, q, piece_value, piece_error))
                else:
                    middle = (p + q) / 2
                    refined.append((p, middle) + tuple(mp.quad(scaled, [p, middle], error=True)))
                    refined.append((middle, q) + tuple(mp.quad(scaled, [middle, q], error=True)))
            pieces = refined
        error = mp.fsum(piece[3] for piece in pieces)
    if not value > 0:
        raise MethodNotApplicable("quadrature gave no positive value")
    return top + mp.log(value), error / value


# ----------------------------------------------------------------------------- method A

def method_a(t, df, delta):
    """(ln lower, ln upper, ln density) by integrals over x = ln s of the chi variable."""
    half = df / 2
    # ln(s g(s)) at s = e^x is log_chi_constant - df (expm1(2x) - 2x) / 2
    log_chi_constant = mp.log(2) + half * mp.log(half) - mp.loggamma(half) - half

    def log_chi(x):
        return log_chi_constant - half * (mp.expm1(2 * x) - 2 * x)

    def lower(x):
        return log_chi(x) + log_normal_cdf(t * mp.exp(x) - delta)

    def upper(x):
        return log_chi(x) + log_normal_cdf(delta - t * mp.exp(x))

    def density(x):
        return log_chi(x) + x + log_normal_pdf(t * mp.exp(x) - delta)

    step = min(mpf(1), 1 / mp.sqrt(df))
    structure_from = structure_to = None
    if t != 0:
        # Where |t| s < 1e-3 the normal factor hardly varies; where |t| s > |delta| + u it is 1 or
        # below e^-150 of the maximum to the working precision (u with Phi(-u) < 10^-(dps + 10)),
        # so that for huge |t| only the stretch between needs short intervals.
        structure_from = mp.log(mpf('1e-3') / abs(t))
        structure_to = mp.log((abs(delta) + mp.sqrt(2 * mp.log(10) * (mp.dps + 10)) + 1) / abs(t))
    results = []
    for integrand in (lower, upper, density):
        value, error = log_integral(integrand, mpf(0), step, structure_from, structure_to=structure_to)
        if error > mpf(10) ** (-(AGREEMENT_DIGITS + 10)):
            raise MethodNotApplicable(f"method A quadrature error estimate {mpmath.nstr(error, 3)}")
        results.append(value)
    return tuple(results)


# ----------------------------------------------------------------------------- closed forms at t = 0

def log_mean_chi(df):
    """ln E[S] = ln(sqrt(2/df) Gamma((df+1)/2) / Gamma(df/2))."""
    return (mp.log(2 / df) / 2 + mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2))


def method_zero(t, df, delta):
    if t != 0:
        raise MethodNotApplicable("t is not 0")
    return (log_normal_cdf(-delta), log_normal_cdf(delta),
            log_normal_pdf(delta) + log_mean_chi(df))


# ----------------------------------------------------------------------------- series methods

def hermite_values(u, count):
    """He_0(u) .. He_{count-1}(u), probabilists' Hermite polynomials."""
    values = [mpf(1), u]
    for n in range(1, count - 1):
        values.append(u * values[n] - n * values[n - 1])
    return values[:count]


def normal_derivatives(u, count):
    """phi^(k)(u) for k = 0 .. count-1."""
    pdf = mp.npdf(u)
    return [(-1) ** k * he * pdf for k, he in enumerate(hermite_values(u, count))]


def sum_series(terms, tolerance):
    """Sum of a sequence; raises MethodNotApplicable unless its last three terms are negligible."""
    total = mp.fsum(terms)
    if total == 0 or any(abs(x) > tolerance * abs(total) for x in terms[-3:]):
        raise MethodNotApplicable("series does not converge within the terms tried")
    if max(abs(x) for x in terms) > mpf(10) ** (mp.dps - AGREEMENT_DIGITS - 10) * abs(total):
        raise MethodNotApplicable("series cancels too many digits")
    return total


def raw_moments(df, count):
    """E[S^k] for k = 0 .. count-1."""
    moments = [mpf(1), mp.exp(log_mean_chi(df))]
    for k in range(2, count):
        moments.append(moments[k - 2] * (df + k - 2) / df)
    return moments[:count]


def method_taylor_t(t, df, delta):
    """Taylor series in t about 0 (for |t| small)."""
    if t == 0 or abs(t) * max(1, abs(delta)) > mpf('0.05'):
        raise MethodNotApplicable("t not small")
    count = SERIES_TERMS
    tolerance = mpf(10) ** (-(mp.dps - 5))
    moments = raw_moments(df, count + 1)
    minus = normal_derivatives(-delta, count)   # phi^(k)(-delta)
    plus = normal_derivatives(delta, count)     # phi^(k)(delta)
    power = [mpf(1)]
    for k in range(1, count):
        power.append(power[-1] * t / k)         # t^k / k!
    lower = [mp.ncdf(-delta)] + [power[k] * moments[k] * minus[k - 1] for k in range(1, count)]
    upper = [mp.ncdf(delta)] + [(-1) ** k * power[k] * moments[k] * plus[k - 1] for k in range(1, count)]
    density = [power[k] * moments[k + 1] * minus[k] for k in range(count)]
    values = [sum_series(s, tolerance) for s in (lower, upper, density)]
    if any(v <= 0 for v in values):
        raise MethodNotApplicable("series gave no positive value")
    return tuple(mp.log(v) for v in values)


def method_taylor_s(t, df, delta):
    """Taylor series in s about 1 with the central moments of S (for large df)."""
    if df < 10000:
        raise MethodNotApplicable("df not large")
    count = SERIES_TERMS
    tolerance = mpf(10) ** (-(mp.dps - 5))
    u = t - delta
    # The central moments come from the raw ones with cancellation of about m/2 log10(df) digits.
    extra = int(count * (float(mp.log10(df)) / 2 + 0.5)) + 20
    with mp.extradps(extra):
        raw = raw_moments(df, count + 1)
        central = []
        for m in range(count + 1):
            central.append(mp.fsum(mpmath.binomial(m, i) * (-1) ** (m - i) * raw[i]
                                   for i in range(m + 1)))
    factorial = [mpf(1)]
    for m in range(1, count + 1):
        factorial.append(factorial[-1] * m)
    weight = [central[m] / factorial[m] for m in range(count)]
    below = normal_derivatives(u, count)      # phi^(k)(u)
    above = normal_derivatives(-u, count)     # phi^(k)(-u)
    lower = [mp.ncdf(u)] + [weight[m] * t ** m * below[m - 1] for m in range(1, count)]
    upper = [mp.ncdf(-u)] + [weight[m] * (-t) ** m * above[m - 1] for m in range(1, count)]
    density = [below[0]] + [weight[m] * (t ** m * below[m] + m * t ** (m - 1) * below[m - 1])
                            for m in range(1, count)]
    values = [sum_series(s, tolerance) for s in (lower, upper, density)]
    if any(v <= 0 for v in values):
        raise MethodNotApplicable("series gave no positive value")
    return tuple(mp.log(v) for v in values)


# ----------------------------------------------------------------------------- method B

def log_gamma_series(a, x):
    """ln P(a, x) from gamma(a, x) = e^-x x^a sum_k x^k / (a (a+1) ... (a+k)), for x < a."""
    term = 1 / a
    terms = [term]
    for k in range(1, 200000):
        term *= x / (a + k)
        terms.append(term)
        if term < mp.eps * terms[0]:
            return a * mp.log(x) - x - mp.loggamma(a) + mp.log(mp.fsum(terms))
    raise MethodNotApplicable("incomplete gamma series does not converge")


def log_gamma_fraction(a, x):
    """ln Q(a, x) from the continued fraction
    Gamma(a, x) = e^-x x^a / (x + 1 - a - 1 (1 - a) / (x + 3 - a - 2 (2 - a) / (x + 5 - a - ...))),
    evaluated by the modified Lentz method, for x > a."""
    tiny = mpf(10) ** (-3 * mp.dps)
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    for i in range(1, 200000):
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if d == 0 else d
        c = b + an / c
        c = tiny if c == 0 else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < mp.eps:
            return a * mp.log(x) - x - mp.loggamma(a) + mp.log(h)
    raise MethodNotApplicable("incomplete gamma fraction does not converge")


def log_gamma_pq(a, x, upper):
    """ln P(a, x) (upper=False) or ln Q(a, x) (upper=True), regularised incomplete gamma.
    For x >= a, Q directly: by the continued fraction for x > a + 1 (faster and more dependable
    there than mpmath gammainc), else by mpmath gammainc; for x < a, P directly by mpmath gammainc
    (its power series, falling back to ours); the other one as 1 minus it, with P recomputed at a
    precision raised by the digits 1 - P cancels (P near 1 for small a)."""
    direct_upper = x >= a
    if x > a + 1:
        log_value = log_gamma_fraction(a, x)
    elif direct_upper:
        log_value = mp.log(mpmath.gammainc(a, x, mp.inf, regularized=True))
    else:
        log_value = log_lower_gamma(a, x)
    if direct_upper == upper:
        return log_value
    if not direct_upper and log_value > -mpf('0.1'):
        # Q = 1 - P with P near 1 (small a, x < a: P = x^a / Gamma(a + 1) (1 + O(x))) cancels
        # about -log10(-ln P) digits: recompute P with that many more.
        lost = int(-mp.log10(-log_value)) + 5 if log_value < 0 else mp.dps
        with mp.extradps(lost):
            log_value = log_lower_gamma(a, x)
            return +mpmath.log1p(-mp.exp(log_value))
    return mpmath.log1p(-mp.exp(log_value))


def log_lower_gamma(a, x):
    """ln P(a, x) by mpmath gammainc, falling back to the series."""
    try:
        return mp.log(mpmath.gammainc(a, 0, x, regularized=True))
    except (mpmath.libmp.NoConvergence, ValueError):
        return log_gamma_series(a, x)


def normal_side_integral(t, df, delta, upper, digits=QUADRATURE_DIGITS):
    """ln int_0^inf t phi(t y - delta) R(a, a y^2) dy with R = P (upper tail) or Q, for t > 0,
    in the variable x = ln y."""
    a = df / 2
    log_t = mp.log(t)

    def integrand(x):
        y = mp.exp(x)
        return log_t + x + log_normal_pdf(t * y - delta) + log_gamma_pq(a, a * y * y, not upper)

    value, error = log_integral(integrand, mpf(0), mpf(1), mp.log(mpf('1e-3') / t), digits)
    if error > mpf(10) ** (6 - digits):
        raise MethodNotApplicable(f"method B quadrature error estimate {mpmath.nstr(error, 3)}")
    return value


def method_b_positive(t, df, delta, log_density_hint):
    """Method B for t > 0."""
    log_upper = normal_side_integral(t, df, delta, True)
    log_lower_part = normal_side_integral(t, df, delta, False)
    log_lower = log_add(log_normal_cdf(-delta), log_lower_part)
    # Density from df/t times a difference of two tails (the integrals alone: Phi(-delta)
    # cancels); take the smaller tail. Where the difference cancels more than a few digits, both
    # integrals are recomputed with that many more digits.
    use_upper = log_upper < log_lower
    log_here = log_upper if use_upper else log_lower_part
    cancelled = int(max(0, (log_here - (mp.log(t / df) + log_density_hint)) / mp.log(10)))
    t2 = t * mp.sqrt(1 + 2 / df)
    if cancelled <= 8:
        here = mp.exp(log_here)
        there = mp.exp(normal_side_integral(t2, df + 2, delta, use_upper))
        difference = here - there if use_upper else there - here
    else:
        digits = QUADRATURE_DIGITS + cancelled + 4
        with mp.extradps(cancelled + 4):
            here = mp.exp(normal_side_integral(t, df, delta, use_upper, digits))
            there = mp.exp(normal_side_integral(t2, df + 2, delta, use_upper, digits))
            difference = here - there if use_upper else there - here
    if not difference > 0:
        raise MethodNotApplicable("density difference not positive")
    return log_lower, log_upper, mp.log(df / t * difference)


def method_b(t, df, delta, log_density_hint):
    if df > 1000000:
        raise MethodNotApplicable("df too large for gammainc")
    if t > 0:
        return method_b_positive(t, df, delta, log_density_hint)
    if t < 0:
        lower, upper, density = method_b_positive(-t, df, -delta, log_density_hint)
        return upper, lower, density
    raise MethodNotApplicable("t = 0")


# ----------------------------------------------------------------------------- one point

def working_digits(t, df, delta):
    """Working precision: the base plus guard digits for the cancellation in ln Gamma(df/2) and
    the size of the exponents; rounded up to a multiple of 10 so quadrature nodes are reused."""
    guard = math.ceil(math.log10(2 + float(df))) + math.ceil(math.log10(2 + min(abs(float(t)), 1e4) ** 2 + float(delta) ** 2))
    if abs(t) > 10000:
        # x = ln s runs to about -ln|t|, where the arguments t e^x - delta keep |x| eps absolutely
        guard += math.ceil(math.log10(float(abs(mp.log(abs(t))))))
    return 10 * math.ceil((BASE_DIGITS + guard) / 10)


def agreement(p, q):
    """Significant digits to which two values agree (relative to the larger magnitude)."""
    if p == q:
        return mpf(99)
    return min(mpf(99), -mp.log10(abs(p - q) / max(abs(p), abs(q))))


def compute_point(point):
    """Returns (texts, values or None, note)."""
    name, t_text, df_text, delta_text = point
    signal.alarm(POINT_SECONDS)
    started = time.time()
    try:
        mp.dps = working_digits(mpf(t_text), mpf(df_text), mpf(delta_text))
        t, df, delta = mpf(t_text), mpf(df_text), mpf(delta_text)
        first = method_a(t, df, delta)
        second, second_name, notes = None, None, []
        for label, method in (("Z", method_zero), ("T", method_taylor_t), ("M", method_taylor_s),
                              ("B", lambda *args: method_b(*args, first[2]))):
            try:
                second = method(t, df, delta)
                second_name = label
                break
            except MethodNotApplicable as reason:
                notes.append(f"{label}: {reason}")
        if second is None:
            return point, None, "no second method: " + "; ".join(notes)
        unity = mp.exp(first[0]) + mp.exp(first[1]) - 1
        if abs(unity) > mpf(10) ** (-(AGREEMENT_DIGITS + 10)):
            return point, None, f"method A: lower + upper - 1 = {mpmath.nstr(unity, 3)}"
        columns = []
        for log_lower, log_upper, log_density in (first, second):
            shown_lower, shown_upper = log_tail_pair(log_lower, log_upper)
            columns.append((mp.exp(log_lower), mp.exp(log_upper), shown_lower, shown_upper,
                            mp.exp(log_density)))
        digits = min(agreement(p, q) for p, q in zip(*columns))
        elapsed = time.time() - started
        if digits < AGREEMENT_DIGITS:
            return point, None, (f"methods A and {second_name} agree to {mpmath.nstr(digits, 3)} digits only; "
                                 f"A {[mpmath.nstr(v, 12) for v in columns[0]]} "
                                 f"{second_name} {[mpmath.nstr(v, 12) for v in columns[1]]}")
        return point, (columns[0], second_name, digits, mp.dps, elapsed), None
    except MethodNotApplicable as reason:
        return point, None, f"method A: {reason}"
    except (ArithmeticError, ValueError, mpmath.libmp.NoConvergence) as failure:
        return point, None, f"{type(failure).__name__}: {failure}"
    except TimeoutError:
        return point, None, f"more than {POINT_SECONDS} s"
    finally:
        signal.alarm(0)


def on_alarm(signum, frame):
    raise TimeoutError


def init_worker():
    signal.signal(signal.SIGALRM, on_alarm)


# ----------------------------------------------------------------------------- output

def scientific(x):
    """x with OUTPUT_DIGITS significant digits in the form d.ddd...e+XX."""
    text = mpmath.libmp.to_str(x._mpf_, OUTPUT_DIGITS, min_fixed=1, max_fixed=0, strip_zeros=False)
    mantissa, _, exponent = text.partition('e')
    if '.' not in mantissa:
        mantissa += '.' + '0' * (OUTPUT_DIGITS - 1)
    exponent = int(exponent or 0)
    return f"{mantissa}e{'-' if exponent < 0 else '+'}{abs(exponent):02d}"


# ----------------------------------------------------------------------------- the points

NAMED_POINTS = [
    # (t, df, delta)
    ("3", "10", "3"), ("40", "20", "38"), ("-3", "10", "8"), ("60", "40", "-3"),
    ("3", "1e20", "3"), ("3", "1e15", "3"), ("1", "1", "0"), ("0", "4", "1"), ("5", "10", "12"),
    ("-2", "5", "1"), ("2.5", "20.5", "1"), ("3", "0.5", "1"),
]


def grid_points():
    """Hand-picked structured points."""
    points = []
    # around the mode and far in both tails for large delta
    for df in ("10", "1000", "10000", "100000000"):
        for t in ("800", "850", "880", "895", "900", "905", "920", "950", "1000"):
            points.append((t, df, "900"))
    for df in ("3", "30", "1000", "10000"):
        for t in ("-100", "-5", "0.5", "50", "80", "95", "100", "105", "120", "150", "200"):
            points.append((t, df, "100"))
    for t in ("-1000", "-900", "-800", "-1"):
        points.append((t, "50", "-900"))
    for t in ("1000", "950", "10000"):
        points.append((t, "1000", "1000"))
    points.append(("-1000", "1000", "-1000"))
    # heavy tails: small df, large |t|
    for df in ("0.01", "0.1", "0.5", "1", "2"):
        for t in ("-10000", "-100", "100", "10000"):
            for delta in ("0", "3", "-10"):
                points.append((t, df, delta))
    # tiny t
    for t in ("1e-300", "-1e-300", "1e-10", "-1e-10", "1e-5"):
        for df, delta in (("0.01", "0"), ("1", "1"), ("10", "-3"), ("1e5", "12"), ("1e12", "38")):
            points.append((t, df, delta))
    # t = 0
    for df, delta in (("0.01", "0"), ("0.5", "-1"), ("3", "10"), ("100", "-40"), ("1e8", "0.5"),
                      ("1e12", "-1000"), ("7.5", "1000")):
        points.append(("0", df, delta))
    # the tails at and below the long double range (1e-4951), both tails
    for t, df, delta in (("-40", "10", "40"), ("-60", "30", "60"), ("-5", "3", "100"),
                         ("40", "10", "-40"), ("60", "30", "-60"), ("5", "3", "-100"),
                         ("-10", "5", "40"), ("10", "5", "-40"), ("-1", "20", "38"),
                         ("1", "20", "-38"), ("-0.1", "100", "40"), ("0.1", "100", "-40"),
                         ("-30", "1000", "80"), ("30", "1000", "-80"), ("-100", "1", "50"),
                         ("100", "1", "-50"), ("-3", "10", "120"), ("3", "10", "-120"),
                         ("-2", "2", "150"), ("2", "2", "-150"), ("-1", "50", "160"), ("1", "50", "-160")):
        points.append((t, df, delta))
    # huge df, t near delta, normal limit
    for df in ("1e6", "1e8", "1e10", "1e12"):
        for t, delta in (("0.5", "0"), ("-2", "1"), ("3.2", "3"), ("10", "10"), ("12", "10"),
                         ("-40", "0"), ("38", "0"), ("100.5", "100"), ("110", "100"), ("900.01", "900"),
                         ("1000", "1000"), ("-1000", "-999.9")):
            points.append((t, df, delta))
    # moderate grid: for each df and t four of the seven deltas, in rotation
    deltas = ("-8", "-1", "0", "0.5", "3", "10", "38")
    rotation = 0
    for df in ("0.01", "0.1", "0.5", "1", "2", "3", "5", "10", "30", "100", "1000", "1e5"):
        for t in ("-30", "-3", "-0.5", "0.5", "1", "3", "30"):
            for i in range(4):
                points.append((t, df, deltas[(rotation + i) % len(deltas)]))
            rotation += 3
    return points


def random_points(count, seed):
    """A seeded pseudo-random spread (log-uniform df, mixed scales of t and delta), 6 digits each."""
    rng = random.Random(seed)
    points = []

    def text(x):
        return f"{x:.6g}"

    for _ in range(count):
        df = 10 ** rng.uniform(-2, 12)
        delta_scale = rng.choice([1, 10, 100, 1000])
        delta = rng.uniform(-1, 1) * delta_scale
        spread = rng.choice(["near", "moderate", "wide"])
        if spread == "near":
            t = delta + rng.gauss(0, 1) * (1 + abs(delta) / math.sqrt(2 * df) * 3)
        elif spread == "moderate":
            t = rng.uniform(-1, 1) * 50
        else:
            t = rng.choice([-1, 1]) * 10 ** rng.uniform(-3, 4)
        points.append((text(t), text(df), text(delta)))
    return points


def rotation_block(magnitudes, dfs, deltas):
    """For each magnitude of t and each df one point, the sign of t alternating and delta taken
    in rotation (stride 3; len(deltas) must not be a multiple of 3)."""
    points = []
    for index, (magnitude, df) in enumerate((m, d) for m in magnitudes for d in dfs):
        points.append((("-" if index % 2 else "") + magnitude, df, deltas[(3 * index) % len(deltas)]))
    return points


def huge_t_block():
    """|t| from 1e10 to 1e4000 with df from 1e-3 to 1, deltas of every sign."""
    points = [("2.03e238", "0.01548", "0"), ("1e100", "0.01548", "0"), ("1e50", "0.01548", "0"),
              ("-1e100", "0.01548", "0.5"), ("1e100", "0.01548", "-2")]
    points += rotation_block(("1e10", "3.7e25", "1e50", "2.5e100", "1e300", "6.1e700", "1e1500", "1e4000"),
                             ("0.001", "0.01", "0.1", "0.5", "1"),
                             ("-40", "-5", "-0.5", "0", "0.5", "2", "10", "38"))
    return points


def tiny_df_block():
    """df from 1e-12 to 1e-3, t of every size and sign, deltas of both signs up to 40."""
    return rotation_block(("1e-3", "0.1", "1", "30", "1000", "1e20", "1e200"),
                          ("1e-12", "3e-11", "1e-9", "3e-8", "1e-6", "3e-5", "1e-3"),
                          ("-40", "-3", "0", "0.5", "2", "10", "40", "-0.7"))


def small_df_block():
    """df from 1e-4 to 1e-2 with t from 1 to 1e3 and delta up to 100."""
    points = [("100", "0.002", "40"), ("45.63", "0.002", "40"), ("45.69", "0.002", "40"), ("3", "1e-5", "3")]
    points += [(t, "0.002", "40") for t in ("10", "30", "45", "46", "50", "70", "300", "1000")]
    points += rotation_block(("1", "3", "10", "30", "100", "300", "1000"),
                             ("1e-4", "5e-4", "0.002", "0.005", "0.01"),
                             ("100", "-3", "0", "5", "20", "40", "70", "-20"))
    return points


BLOCKS = {"huge_t": huge_t_block, "tiny_df": tiny_df_block, "small_df": small_df_block}


def all_points(random_count, seed):
    seen, points = set(), []
    for kind, group in (("named", NAMED_POINTS), ("grid", grid_points()),
                        ("random", random_points(random_count, seed))):
        for t, df, delta in group:
            if (t, df, delta) not in seen:
                seen.add((t, df, delta))
                points.append((kind, t, df, delta))
    return points


HEADER = "t\tdf\tdelta\tlower\tupper\tlog_lower\tlog_upper\tdensity\tsecond\tagreement"


def row_text(t, df, delta, values, second_name, digits):
    return "\t".join([t, df, delta] + [scientific(v) for v in values] + [second_name, mpmath.nstr(digits, 3)])


def command_text():
    return "/usr/bin/python3 scripts/make-accurate-reference.py" + "".join(f" {a}" for a in sys.argv[1:])


def compute(points, workers):
    """Yields (point, result, note) in the order of `points`, logging each to standard error."""
    with multiprocessing.Pool(workers, initializer=init_worker) as pool:
        for number, (point, result, note) in enumerate(pool.imap(compute_point, points, chunksize=1), 1):
            kind, t, df, delta = point
            if result is None:
                print(f"dropped {kind} t={t} df={df} delta={delta}: {note}", file=sys.stderr, flush=True)
            else:
                _, second_name, digits, dps, elapsed = result
                print(f"{number}/{len(points)} {kind} t={t} df={df} delta={delta} A+{second_name} "
                      f"{mpmath.nstr(digits, 4)} digits, dps {dps}, {elapsed:.1f} s", file=sys.stderr, flush=True)
            yield point, result, note


def table_rows(path):
    """(comment lines, {(t, df, delta): row line}) of a table this script wrote; empty if absent."""
    comments, rows = [], {}
    try:
        with open(path) as table:
            lines = table.read().splitlines()
    except FileNotFoundError:
        return comments, rows
    for line in lines:
        if line.startswith("#"):
            comments.append(line)
        elif line and line != HEADER:
            rows[tuple(line.split("\t")[:3])] = line
    return comments, rows


def write_file(path, lines):
    with open(path + ".part", "w") as out:
        out.write("".join(line + "\n" for line in lines))
    # replaced in one step, so that a reader never sees half a table
    os.replace(path + ".part", path)


def add_blocks(arguments):
    """Computes the named blocks and merges each block's rows, as soon as it is done, into the
    table arguments.merge: the rows there stay as they are, the block's rows for points not in it
    yet follow, and its first comment line gains a sentence on what was added. arguments.new_rows,
    if given, is rewritten after each row with the header and every row in it before plus the new
    one; points whose rows it holds already are taken from it, not computed again (a run can be
    resumed). Both files are read again before each write and replaced in one step, so that two
    runs with different blocks can share them."""
    names = arguments.blocks.split(",")
    unknown = [name for name in names if name not in BLOCKS]
    if unknown:
        sys.exit(f"unknown blocks {unknown}; known: {', '.join(BLOCKS)}")
    _, old_rows = table_rows(arguments.merge)
    _, saved = table_rows(arguments.new_rows) if arguments.new_rows else ([], {})
    blocks = {}
    for name in names:
        blocks[name] = []
        for t, df, delta in BLOCKS[name]():
            if (t, df, delta) not in old_rows and all((t, df, delta) not in b for b in blocks.values()):
                blocks[name].append((t, df, delta))
    points = [(name, *key) for name in names for key in blocks[name] if key not in saved]
    if arguments.saved_only:
        points = []
    if arguments.reverse:
        points.reverse()
    not_computed = {name: sum(1 for key in blocks[name] if key not in saved) if arguments.saved_only else 0
                    for name in names}
    rows = {key: saved[key] for name in names for key in blocks[name] if key in saved}
    dropped = {name: 0 for name in names}
    reused = {name: sum(1 for key in blocks[name] if key in saved) for name in names}
    pending = {name: sum(1 for p in points if p[0] == name) for name in names}
    started = time.time()

    def merge(name):
        runtime = time.time() - started
        with open(arguments.merge) as table:
            lines = table.read().splitlines()
        _, present = table_rows(arguments.merge)
        block_rows = [rows[key] for key in blocks[name] if key in rows and key not in present]
        worst = min((float(row.split("\t")[-1]) for row in block_rows), default=None)
        lines[0] += (f" Block {name} added by `{command_text()}` on {datetime.date.today().isoformat()} "
                     f"with mpmath {mpmath.__version__} ({mpmath.libmp.BACKEND} backend), "
                     + ("computing nothing" if arguments.saved_only else
                        f"{runtime:.0f} s on {arguments.workers} processes")
                     + f": {len(block_rows)} rows"
                     + (f" ({reused[name]} of them computed by an earlier run, taken from its --new-rows file)"
                        if reused[name] else "")
                     + f", {dropped[name]} points left out"
                     + (f", {not_computed[name]} points not computed (run stopped)" if not_computed[name] else "")
                     + (f", smallest agreement {worst:.4g}" if block_rows else "") + ".")
        write_file(arguments.merge, lines + block_rows)
        print(f"block {name} merged into {arguments.merge}: {len(block_rows)} rows, {dropped[name]} points "
              f"left out, {runtime:.0f} s", file=sys.stderr, flush=True)

    for name in names:
        if pending[name] == 0:
            merge(name)
    for point, result, note in compute(points, arguments.workers):
        name, t, df, delta = point
        if result is None:
            dropped[name] += 1
        else:
            values, second_name, digits, _, _ = result
            rows[(t, df, delta)] = row_text(t, df, delta, values, second_name, digits)
            if arguments.new_rows:
                _, new_rows = table_rows(arguments.new_rows)
                new_rows[(t, df, delta)] = rows[(t, df, delta)]
                write_file(arguments.new_rows, [HEADER] + list(new_rows.values()))
        pending[name] -= 1
        if pending[name] == 0:
            merge(name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument("--random", type=int, default=200, help="number of pseudo-random points")
    parser.add_argument("--seed", type=int, default=20240612)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--stride", type=int, default=1, help="compute only every N-th point (a quick partial table)")
    parser.add_argument("--blocks", help="compute only these blocks, comma-separated (" + ", ".join(BLOCKS)
                        + "), and merge their rows into the table --merge")
    parser.add_argument("--merge", default="tests/data/accurate_reference.tsv",
                        help="the table that --blocks adds to (rewritten in place)")
    parser.add_argument("--new-rows", help="with --blocks: a file rewritten after every new row with the "
                        "header line and the new rows (also those it held before)")
    parser.add_argument("--saved-only", action="store_true", help="with --blocks and --new-rows: compute "
                        "nothing, merge the rows the --new-rows file holds for the blocks (a stopped run)")
    parser.add_argument("--reverse", action="store_true", help="with --blocks: compute the points from the "
                        "last (a second run beside one from the first, sharing --new-rows)")
    arguments = parser.parse_args()
    if arguments.blocks:
        add_blocks(arguments)
        return

    points = all_points(arguments.random, arguments.seed)
    points = points[::arguments.stride]
    started = time.time()
    rows, dropped = [], 0
    for point, result, note in compute(points, arguments.workers):
        kind, t, df, delta = point
        if result is None:
            dropped += 1
            continue
        values, second_name, digits, dps, elapsed = result
        rows.append((row_text(t, df, delta, values, second_name, digits), digits))
    runtime = time.time() - started
    worst = min(row[1] for row in rows)
    print(f"# Made by `{command_text()}` on {datetime.date.today().isoformat()} with mpmath {mpmath.__version__} "
          f"({mpmath.libmp.BACKEND} backend), {runtime:.0f} s on {arguments.workers} processes. "
          f"Working precision {BASE_DIGITS} significant digits plus guard digits for large df, t, delta. "
          f"Every row computed by two independent methods: A (quadrature over the chi variable, "
          f"tanh-sinh) and the one named in column 'second' "
          f"(Z: closed form at t = 0; T: Taylor series in t; M: Taylor series in s with the central "
          f"moments of the chi variable; B: quadrature over the normal variable with the incomplete "
          f"gamma function, density from the df+2 identity); rows are kept only where the two agree "
          f"to at least {AGREEMENT_DIGITS} significant digits in every column (column 'agreement', "
          f"smallest over the table {mpmath.nstr(worst, 4)}); {dropped} points left out. Values are "
          f"method A's. Inputs t, df, delta are the decimal texts; values are for those exact decimal "
          f"numbers. lower = P(T <= t), upper = P(T > t), log_lower = ln P(T <= t), "
          f"log_upper = ln P(T > t), density = f(t); {OUTPUT_DIGITS} significant digits.")
    print(HEADER)
    for text, _ in rows:
        print(text)
    print(f"{len(rows)} rows, {dropped} dropped, smallest agreement {mpmath.nstr(worst, 4)} digits, "
          f"{runtime:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
