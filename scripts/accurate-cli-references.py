#!/usr/bin/python3
"""The mpmath references of tests/accurate_cli_test.cpp, each by two independent methods.

Tails and density: E Φ(±(t s - δ)) and E s φ(t s - δ) over s = sqrt(V/df), V chi-square, by tanh-sinh
and by Gauss-Legendre quadrature at 40 digits (the integrand scaled by its maximum, since mpmath's
tolerance is absolute); the two must agree to 1e-28. Quantiles and delta: findroot on those tails.
The far tail ln P(T > 1e300; 40, 2): P(S < u) = c u^df / df (relative error O(t^-2)) with
E (Z + δ)₊^df by quadrature and by the parabolic cylinder function D_{-df-1}(-δ).
Run: /usr/bin/python3 scripts/accurate-cli-references.py (Debian python3-mpmath)."""
import mpmath as mp

mp.mp.dps = 40


def integral(kind, t, df, d, method):
    t, df, d = mp.mpf(t), mp.mpf(df), mp.mpf(d)
    c = mp.log(2) + (df / 2) * mp.log(df / 2) - mp.loggamma(df / 2)

    def log_f(s):
        x = t * s - d
        g = mp.ncdf(x) if kind == 'cdf' else mp.ncdf(-x) if kind == 'sf' else s * mp.npdf(x)
        return mp.log(g) + c + (df - 1) * mp.log(s) - df * s * s / 2

    points = [mp.mpf(10) ** (mp.mpf(k) / 8) for k in range(-96, 24)]
    m = max(log_f(s) for s in points)
    return mp.quad(lambda s: mp.e ** (log_f(s) - m) if s > 0 else mp.mpf(0), [0] + points + [mp.inf],
                   method=method) * mp.e ** m


def agreed(kind, t, df, d):
    a = integral(kind, t, df, d, 'tanh-sinh')
    b = integral(kind, t, df, d, 'gauss-legendre')
    assert abs(a - b) <= 1e-28 * abs(a), (kind, t, df, d, a, b)
    return a


for kind, t, df, d in [('cdf', 3, 10, 3), ('sf', 60, 40, -3), ('pdf', 3, 10, 3)]:
    value = agreed(kind, t, df, d)
    print(kind, t, df, d, mp.nstr(value, 22), 'ln', mp.nstr(mp.log(value), 22))
print('quantile 0.5 10 3', mp.nstr(mp.findroot(lambda x: agreed('cdf', x, 10, 3) - mp.mpf('0.5'), 3.08), 22))
print('isf 1e-10 10 3', mp.nstr(mp.findroot(
    lambda x: mp.log(agreed('sf', x, 10, 3)) - mp.log(mp.mpf('1e-10')), 55.5), 22))
print('delta 3 10 0.5', mp.nstr(mp.findroot(lambda x: agreed('cdf', 3, 10, x) - mp.mpf('0.5'), 2.9), 22))
print('delta 2 5 1e-20', mp.nstr(mp.findroot(
    lambda x: mp.log(agreed('cdf', 2, 5, x)) - mp.log(mp.mpf('1e-20')), 13.4), 22))

t, df, d = mp.mpf('1e300'), mp.mpf(40), mp.mpf(2)
c = 2 * (df / 2) ** (df / 2) / mp.gamma(df / 2)
moment = mp.quad(lambda z: (z + d) ** df * mp.npdf(z), [-d, 0, 5, 10, 20, mp.inf])
closed = mp.factorial(df) * mp.e ** (-d * d / 4) * mp.pcfd(-df - 1, -d) / mp.sqrt(2 * mp.pi)
assert abs(moment - closed) <= 1e-30 * closed
print('logsf 1e300 40 2', mp.nstr(mp.log(c / df) + mp.log(moment) - df * mp.log(t), 22))
