#!/usr/bin/python3
"""P(T <= t) of the noncentral t distribution for tiny df, where the calculator's method leaves [0, 1].

For tiny df the chi-square variable V is almost always far below df, so P(T <= t) = E Φ(t S − δ),
S = sqrt(V/df), is Φ(−δ) plus a correction of order df·ln(1/df). Two independent integrals of that
correction at 40 digits: over V with its density (breakpoints at multiples of df, where Φ(t S − δ)
turns), and by parts over S, ∫ t φ(t s − δ) P(S > s) ds with P(S > s) = Q(df/2, df s²/2). They must
agree to 1e-25.
Run: /usr/bin/python3 scripts/tiny-df-reference.py [T DF DELTA]... (default 3 1e-19 3; Debian
python3-mpmath). Far smaller df take mpmath's incomplete gamma minutes."""
import sys

import mpmath as mp

mp.mp.dps = 40


def over_chi_square(t, df, d):
    scale = 1 / (mp.mpf(2) ** (df / 2) * mp.gamma(df / 2))
    def integrand(v):
        return (mp.ncdf(t * mp.sqrt(v / df) - d) - mp.ncdf(-d)) * v ** (df / 2 - 1) * mp.exp(-v / 2)
    points = sorted({mp.mpf(0), *(df * mp.mpf(10) ** k for k in range(-8, 6)), mp.mpf(1), mp.mpf(10), mp.mpf(100),
                     mp.inf})
    return mp.ncdf(-d) + scale * mp.quad(integrand, points, maxdegree=10)


def by_parts(t, df, d):
    def integrand(s):
        return t * mp.npdf(t * s - d) * mp.gammainc(df / 2, df * s * s / 2, regularized=True)
    points = sorted({mp.mpf(0), *(mp.mpf(10) ** k for k in range(-6, 3)), d / t, mp.inf})
    return mp.ncdf(-d) + mp.quad(integrand, points, maxdegree=10)


arguments = sys.argv[1:] or ["3", "1e-19", "3"]
for i in range(0, len(arguments), 3):
    t, df, d = (mp.mpf(a) for a in arguments[i:i + 3])
    first, second = over_chi_square(t, df, d), by_parts(t, df, d)
    agreed = abs(first - second) <= 1e-25 * abs(first)
    print(f"{' '.join(arguments[i:i + 3])}: P(T <= t) = {mp.nstr(first, 20)}"
          f" ({'two methods agree' if agreed else 'METHODS DISAGREE: ' + mp.nstr(second, 20)})")
