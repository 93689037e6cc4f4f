#!/usr/bin/env python3
"""Reference logarithms of underflowing tails and densities at huge df (tests/accurate/tails_test.cpp,
HugeDfTest), by two independent mpmath quadratures, each around its integrand's peak found by Newton:
  A. over x = ln S (S = sqrt(V/df), V chi-square): ln E Φ(t S - δ) and ln E S φ(t S - δ);
  B. over the normal variable w = Z + δ: f(t) = ∫ φ(w - δ) f_S(w/t) |w|/t² dw and, for t < 0,
     P(T <= t) = ∫_(w<0) φ(w - δ) P(S <= w/t) dw (regularised incomplete gamma).
  C. (where |δ| √df is below an ulp of the result) the central t's ln f in closed form, and
     ln P = ln f + ln(|t|/df) for the power-law tail (|t| far above √df): --closed-form alone, at once,
     where A and B would need thousands of digits.
The inputs are rounded to long double first. The working precision must resolve the logarithm's
magnitude: DIGITS = 40 + log10|ln f| (3,500 for df near 1e3423, minutes per value).
  usage: scripts/huge-df-reference.py T DF DELTA [DIGITS | --closed-form]"""
import sys

import mpmath as mp


def long_double(text):
    m, e = mp.frexp(mp.mpf(text))
    return mp.ldexp(mp.nint(mp.ldexp(m, 64)), e - 64)


def around_peak(log_integrand, start):
    """ln ∫ exp(h) for a log-concave h: Newton for the maximum, then quadrature in units of its width."""
    x = start
    for _ in range(80):
        step = mp.diff(log_integrand, x) / mp.diff(log_integrand, x, 2)
        x -= step
        if abs(step) < mp.mpf(10) ** (-mp.mp.dps // 2) * (1 + abs(x)):
            break
    width = 1 / mp.sqrt(-mp.diff(log_integrand, x, 2))
    top = log_integrand(x)
    integral = mp.quad(lambda y: mp.exp(log_integrand(x + width * y) - top), [-30, -10, 0, 10, 30])
    return top + mp.log(integral * width)


def main():
    closed_form = sys.argv[4:] == ["--closed-form"]
    mp.mp.dps = int(sys.argv[4]) if len(sys.argv) > 4 and not closed_form else 80
    t, df, delta = (long_double(text) for text in sys.argv[1:4])
    if closed_form:
        log_f = (mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2) - mp.log(df * mp.pi) / 2
                 - (df + 1) / 2 * mp.log1p(t * t / df))
        print(f"ln f: C {mp.nstr(log_f, 25)}  ln P(|T| > |t|): C {mp.nstr(log_f + mp.log(abs(t) / df), 25)}")
        return
    a = df / 2
    log_sqrt_two_pi = mp.log(mp.sqrt(2 * mp.pi))
    chi_constant = mp.log(2) + a * mp.log(a) - mp.loggamma(a)  # ln f_X at x = ln S, without a e^2x

    def method_a(density):
        def h(x):
            s = mp.exp(x)
            z = t * s - delta
            normal = -z * z / 2 - log_sqrt_two_pi if density else mp.log(mp.ncdf(z))
            return chi_constant + (x if density else 0) + 2 * a * x - a * s * s + normal
        r = mp.sqrt(t * t + 2 * a)
        b = t * delta / r
        return around_peak(h, mp.log((b + mp.sqrt(b * b + 8 * a + 4)) / 2) - mp.log(r))

    def log_chi_s(s):  # ln f_S(s)
        v = df * s * s
        return mp.log(2 * df * s) + (a - 1) * mp.log(v) - v / 2 - a * mp.log(2) - mp.loggamma(a)

    def method_b(density):
        def h(w):
            normal = -(w - delta) ** 2 / 2 - log_sqrt_two_pi
            if density:
                return normal + log_chi_s(w / t) + mp.log(abs(w)) - 2 * mp.log(abs(t))
            return normal + mp.log(mp.gammainc(a, 0, a * (w / t) ** 2, regularized=True))
        return around_peak(h, mp.sign(t) * mp.sqrt(df) * (1 if abs(t) > mp.sqrt(df) else abs(t) / mp.sqrt(df)))

    for name, density in (("ln f", True), ("ln P(T <= t)", False)):
        if not density and t >= 0:
            continue
        print(f"{name}: A {mp.nstr(method_a(density), 25)}  B {mp.nstr(method_b(density), 25)}")


main()
