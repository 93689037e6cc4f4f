"""The noncentral t distribution, accurate to the last digits in both tails.

Functions with SciPy's names and argument order (scipy.stats.nct), computed by the C++ library
nct::accurate in 80-bit extended precision:

    cdf(x, df, nc), sf(x, df, nc)          P(T <= x), P(T > x), each computed directly
    logcdf(x, df, nc), logsf(x, df, nc)    their natural logarithms, also where the tail underflows
    pdf(x, df, nc), logpdf(x, df, nc)      the density and its logarithm
    ppf(q, df, nc), isf(q, df, nc)         x with P(T <= x) = q, x with P(T > x) = q
    noncentrality(t, df, p)                nc with P(T <= t; df, nc) = p (confidence limits for nc)

Arguments are numbers or array-likes and broadcast against each other as NumPy ufuncs do. The
result is a float64 array (a NumPy scalar for scalar arguments), or long double with
dtype=numpy.longdouble. Where there is no answer (df <= 0, |nc| > 1e5, q outside (0, 1), no nc
within |nc| <= 1e5, an inverse that finds no answer to full accuracy, a NaN argument) the element
is NaN and one RuntimeWarning names each reason. Large arrays are evaluated on every core without
holding the interpreter lock.

nct.power: power analysis for t tests on these functions (power, sample size, effect size, alpha,
confidence intervals for Cohen's d), element-wise in the same way.
"""

import functools

import numpy as np

from . import _elementwise, _nct, power

__all__ = ["cdf", "sf", "logcdf", "logsf", "pdf", "logpdf", "ppf", "isf", "noncentrality",
           "max_noncentrality", "power"]

max_noncentrality = _nct.max_noncentrality

_reasons = _elementwise.reasons(_nct.statuses)


def _evaluate(name, first, second, third, dtype):
    run = functools.partial(_nct.evaluate, name)
    return _elementwise.evaluate(f"nct.{name}", run, (first, second, third), dtype, _reasons)[0]


def cdf(x, df, nc, dtype=np.float64):
    """P(T <= x) for the noncentral t distribution with df degrees of freedom and noncentrality nc."""
    return _evaluate("cdf", x, df, nc, dtype)


def sf(x, df, nc, dtype=np.float64):
    """P(T > x), computed directly (not 1 - cdf), with relative accuracy in the far upper tail."""
    return _evaluate("sf", x, df, nc, dtype)


def logcdf(x, df, nc, dtype=np.float64):
    """ln P(T <= x), also where P(T <= x) is below the smallest float."""
    return _evaluate("logcdf", x, df, nc, dtype)


def logsf(x, df, nc, dtype=np.float64):
    """ln P(T > x), also where P(T > x) is below the smallest float."""
    return _evaluate("logsf", x, df, nc, dtype)


def pdf(x, df, nc, dtype=np.float64):
    """The density f(x)."""
    return _evaluate("pdf", x, df, nc, dtype)


def logpdf(x, df, nc, dtype=np.float64):
    """ln f(x), also where f(x) underflows."""
    return _evaluate("logpdf", x, df, nc, dtype)


def ppf(q, df, nc, dtype=np.float64):
    """The x with P(T <= x) = q, for 0 < q < 1."""
    return _evaluate("ppf", q, df, nc, dtype)


def isf(q, df, nc, dtype=np.float64):
    """The x with P(T > x) = q, for 0 < q < 1."""
    return _evaluate("isf", q, df, nc, dtype)


def noncentrality(t, df, p, dtype=np.float64):
    """The nc with P(T <= t; df, nc) = p. p = 0.975 and 0.025 give a 95 % confidence interval for the
    noncentrality from an observed t."""
    return _evaluate("noncentrality", t, df, p, dtype)
