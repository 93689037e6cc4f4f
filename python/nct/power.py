"""Power analysis for Student's t tests on the accurate noncentral t distribution (the C++ library
nct::power, in 80-bit extended precision). Of n, d, alpha and power give three and the fourth is
solved:

    power(n, d, alpha=0.05)                the probability that the test rejects, at effect size d
    sample_size(d, power=, alpha=0.05)     the smallest whole n reaching the power:
                                           SampleSize(n, power, exact_n, n2)
    effect_size(n, power=, alpha=0.05)     the d whose power is the target
    significance_level(n, d, power=)       the alpha whose power is the target

and from an observed t, the confidence interval for Cohen's d and for the noncentrality delta:

    effect_size_interval(n, t, level=0.95)
        Interval(observed_d, d_lower, d_upper, delta_lower, delta_upper)

The study is given by keywords, the same for every function (their names also in designs and
alternatives):

    design="one-sample"      "one-sample" or "paired": n observations (pairs), df = n - 1,
                             delta = d sqrt(n); "two-sample" (pooled variance): n is n1,
                             df = n1 + n2 - 2, delta = d / sqrt(1/n1 + 1/n2)
    alternative="two-sided"  "two-sided": T > c or T < -c with c the upper alpha/2 point of the
                             central t, both regions counted; "greater": T > c, "less": T < -c, with
                             c the upper alpha point
    ratio=None, n2=None      two-sample only: n2 = ratio * n1, or a fixed n2 (at most one of them;
                             equal groups when neither is given)

Sample sizes may be real wherever they are inputs. The numbers broadcast against each other as NumPy
ufuncs do (the keywords are one study for all elements); results are float64 (NumPy scalars for
scalar arguments), or long double with dtype=numpy.longdouble. Where an element has no answer it is
NaN, and one RuntimeWarning names each reason with its status: invalid_argument (NaN, a sample size
below the design's smallest, |delta| > 1e5, ...), probability_out_of_range (alpha, power or level
outside (0, 1)), not_reachable, beyond_max_sample_size, power_stays_at_alpha (d = 0, or d pointing
away from the alternative) and no_accurate_answer. An unknown design or alternative, or ratio or n2
where they do not apply (or both), raises ValueError.

What statsmodels and R are used for, here: statsmodels' TTestIndPower().solve_power(0.5, power=0.8,
alpha=0.05) is sample_size(0.5, power=0.8, design="two-sample") (with the whole n and its power
beside the real one); R's power.t.test(n=20, delta=0.5, type="one.sample", strict=TRUE) is
power(20, 0.5) (without strict = TRUE, R leaves out the second rejection region).
"""

import collections
import functools
import warnings

import numpy as np

from . import _elementwise, _nct

__all__ = ["power", "sample_size", "effect_size", "significance_level", "effect_size_interval",
           "SampleSize", "Interval", "designs", "alternatives", "default_max_sample_size"]

designs = tuple(_nct.designs)
alternatives = tuple(_nct.alternatives)
default_max_sample_size = _nct.default_max_sample_size

SampleSize = collections.namedtuple("SampleSize", "n power exact_n n2")
SampleSize.__doc__ = """The smallest whole n (n1) whose power reaches the target, the power at n, the
real n in (n - 1, n] at which the power equals the target (n itself when the design's smallest n
already reaches it) and n2 at n (two-sample; n otherwise)."""

Interval = collections.namedtuple("Interval", "observed_d d_lower d_upper delta_lower delta_upper")
Interval.__doc__ = """The observed Cohen's d (t over the design's delta per unit of d) and the
confidence limits for d and for delta. For alternative "greater" the upper limits are +inf, for
"less" the lower ones -inf. A limit beyond |delta| = 1e5 is given as that edge (for d, scaled), with
a RuntimeWarning."""

_reasons = _elementwise.reasons(_nct.power_statuses)


def _study(design, alternative, ratio, n2):
    """The study's arguments to the compiled loop: design and alternative codes, whether n2 is
    fixed, and the fixed n2 or the ratio."""
    if design not in _nct.designs:
        raise ValueError(f"design must be one of {', '.join(designs)}, not {design!r}")
    if alternative not in _nct.alternatives:
        raise ValueError(f"alternative must be one of {', '.join(alternatives)}, not {alternative!r}")
    if design != "two-sample" and (ratio is not None or n2 is not None):
        raise ValueError(f"ratio and n2 are for design='two-sample', not {design!r}")
    if ratio is not None and n2 is not None:
        raise ValueError("give ratio or n2, not both")
    second_group = n2 if n2 is not None else ratio if ratio is not None else 1.0
    return _nct.designs[design], _nct.alternatives[alternative], n2 is not None, float(second_group)


def _evaluate(name, arguments, study, dtype, width=1, max_sample_size=default_max_sample_size):
    run = functools.partial(_nct.evaluate_power, name, *_study(*study), max_sample_size)
    return _elementwise.evaluate(f"nct.power.{name}", run, arguments, dtype, _reasons, width)


def power(n, d, alpha=0.05, *, design="one-sample", alternative="two-sided", ratio=None, n2=None,
          dtype=np.float64):
    """The power of the t test with n observations (n1 for two samples) at effect size d (any sign)
    and level alpha: the probability of the rejection region, each tail computed directly, so that
    a tiny power keeps its relative accuracy."""
    return _evaluate("power", (n, d, alpha), (design, alternative, ratio, n2), dtype)[0]


def sample_size(d, *, power, alpha=0.05, design="one-sample", alternative="two-sided", ratio=None,
                n2=None, max_sample_size=default_max_sample_size, dtype=np.float64):
    """The smallest whole n (n1) with power(n) >= power, checked against n - 1, searched up to
    max_sample_size: SampleSize(n, power, exact_n, n2). No answer (beyond_max_sample_size) where the
    power at max_sample_size is below the target, or for a fixed n2 above the power's limit as n1
    grows; power_stays_at_alpha where d is 0 or points away from the alternative."""
    answers = _evaluate("sample_size", (d, alpha, power), (design, alternative, ratio, n2), dtype, 4,
                        max_sample_size)
    return SampleSize(*answers)


def effect_size(n, *, power, alpha=0.05, design="one-sample", alternative="two-sided", ratio=None,
                n2=None, dtype=np.float64):
    """The d whose power at (n, alpha) is the target. "greater": d > 0 for targets above alpha;
    "less": its mirror image, d < 0; "two-sided": the positive d (-d has the same power), 0 for a
    target equal to alpha and no answer (not_reachable) below alpha."""
    return _evaluate("effect_size", (n, alpha, power), (design, alternative, ratio, n2), dtype)[0]


def significance_level(n, d, *, power, design="one-sample", alternative="two-sided", ratio=None,
                       n2=None, dtype=np.float64):
    """The alpha at which the power at (n, d) is the target; alphas down to 1e-4931 are found (below
    the float64 range they need dtype=numpy.longdouble)."""
    return _evaluate("significance_level", (n, d, power), (design, alternative, ratio, n2), dtype)[0]


def effect_size_interval(n, t, level=0.95, *, design="one-sample", alternative="two-sided",
                         ratio=None, n2=None, dtype=np.float64):
    """The confidence interval at `level` for Cohen's d and for delta from the observed t of the
    design at n, matching the test's alternative: "two-sided" gives [lower, upper] with
    P(T > t; lower) = P(T <= t; upper) = (1 - level) / 2; "greater" the lower bound [lower, inf)
    with P(T > t; lower) = 1 - level; "less" the upper bound (-inf, upper]. Returns Interval."""
    *limits, lower_beyond, upper_beyond = _evaluate("effect_size_interval", (n, t, level),
                                                    (design, alternative, ratio, n2), dtype, 7)
    beyond = np.count_nonzero(lower_beyond == 1) + np.count_nonzero(upper_beyond == 1)
    if beyond:
        warnings.warn(f"nct.power.effect_size_interval: {beyond} of {2 * np.size(lower_beyond)} limits lie "
                      f"beyond |delta| = {_nct.max_noncentrality:g} (beyond_range): each is given as that edge",
                      RuntimeWarning, stacklevel=2)
    return Interval(*limits)
