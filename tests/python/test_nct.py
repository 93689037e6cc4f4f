"""The Python module nct: values against the mpmath reference table, broadcasting, dtypes, the
warnings where there is no answer, inverses, and the threaded loop against one element at a time."""

import math
import warnings

import numpy as np
import pytest

import nct

# (x, df, nc, lower, upper, log lower, log upper, density) from tests/data/accurate_reference.tsv.
REFERENCE = {
    "worked example": ("3", "10", "3", "4.727629099007176150799606e-01", "5.272370900992823849200394e-01",
                       "-7.491612637239542210478457e-01", "-6.401049452728916014461415e-01",
                       "3.240044965126899668630625e-01"),
    "far lower tail": ("-3", "10", "8", "2.089123782231764059301849e-22", "9.999999999999999999997911e-01",
                       "-4.992012731075049100913465e+01", "-2.089123782231764059302067e-22",
                       "6.177475783421659148075378e-22"),
    "far upper tail": ("60", "40", "-3", "1.000000000000000000000000e+00", "2.005298965254379062706999e-50",
                       None, None, "1.327798002890713266582444e-50"),
    "upper tail below double": ("5", "3", "-100", "1.000000000000000000000000e+00", None,
                                "-8.907938022692829727420859e-2182", "-5.022053730121125221245398e+03", None),
    "small df": ("-3", "0.01", "0.5", "2.954002206034285035986233e-01", "7.045997793965714964013767e-01",
                 "-1.219424162089508503256062e+00", "-3.501253261653532364355800e-01",
                 "9.842936938084508486299827e-04"),
}
FUNCTIONS = ("cdf", "sf", "logcdf", "logsf", "pdf")


@pytest.mark.parametrize("case", REFERENCE)
@pytest.mark.parametrize("dtype, tolerance", [(np.float64, 4e-16), (np.longdouble, 5e-17)])
def test_values_against_reference(case, dtype, tolerance):
    x, df, nc, *expected = REFERENCE[case]
    args = [np.longdouble(text) for text in (x, df, nc)]
    for name, text in zip(FUNCTIONS, expected):
        if text is None:
            continue
        got = getattr(nct, name)(*args, dtype=dtype)
        assert got.dtype == np.dtype(dtype), name
        want = np.longdouble(text).astype(dtype)  # 0 where it is below the range of dtype
        assert abs(np.longdouble(got) - want) <= tolerance * abs(want), (name, got, text)


def test_logpdf_where_the_density_underflows():
    # ln f for the row "upper tail below double" is about -5022: f itself is below the double range.
    value = nct.logpdf(5, 3, -100)
    assert np.isfinite(value) and -5100 < value < -5000
    assert nct.pdf(5, 3, -100) == 0


def test_broadcasting_like_a_ufunc():
    x = np.array([[-1.0], [0.5], [2.0]])
    df = np.array([5.0, 10.0])
    got = nct.cdf(x, df, 1.0)
    assert got.shape == (3, 2)
    for i in range(3):
        for j in range(2):
            assert got[i, j] == nct.cdf(x[i, 0], df[j], 1.0)
    with pytest.raises(ValueError):
        nct.cdf([1.0, 2.0], [1.0, 2.0, 3.0], 0.0)


def test_scalars_give_a_numpy_scalar_and_lists_an_array():
    assert isinstance(nct.cdf(3, 10, 3), np.float64)
    assert isinstance(nct.cdf([3], 10, 3), np.ndarray)
    assert nct.cdf(np.empty((0, 2)), 10, 3).shape == (0, 2)


def test_unsupported_dtype_is_refused():
    with pytest.raises(TypeError):
        nct.cdf(3, 10, 3, dtype=np.float32)


@pytest.mark.parametrize("name, args, status", [
    ("cdf", (1.0, [2.0, 0.0, -1.0], 0.5), "invalid_argument"),
    ("sf", (1.0, 2.0, [0.0, 2e5, 1.0]), "invalid_argument"),
    ("cdf", (np.nan, 2.0, [0.0, 1.0, 2.0]), "invalid_argument"),
    ("ppf", ([0.5, 0.0, 1.5], 10.0, 1.0), "probability_out_of_range"),
    ("noncentrality", (1e6, 10.0, [0.5, 0.5, 0.5]), "not_reachable"),
])
def test_no_answer_is_nan_with_a_warning_naming_the_reason(name, args, status):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        values = getattr(nct, name)(*args)
    failed = np.isnan(values)
    assert failed.any()
    assert len(caught) == 1
    message = str(caught[0].message)
    assert issubclass(caught[0].category, RuntimeWarning)
    assert caught[0].filename == __file__  # the warning points at the caller
    assert f"nct.{name}" in message and status in message
    assert f"no answer for {failed.sum()} of {values.size} elements" in message


def test_quantiles_invert_the_tails():
    q = np.array([1e-30, 1e-6, 0.025, 0.5, 0.975])
    df, nc = 7.5, 2.0
    x = nct.ppf(q, df, nc, dtype=np.longdouble)
    np.testing.assert_allclose(nct.cdf(x, df, nc, dtype=np.longdouble), q, rtol=1e-15)
    x = nct.isf(q, df, nc, dtype=np.longdouble)
    np.testing.assert_allclose(nct.sf(x, df, nc, dtype=np.longdouble), q, rtol=1e-15)


def test_noncentrality_gives_confidence_limits():
    t, df = 2.5, 20.0
    limits = nct.noncentrality(t, df, [0.975, 0.025], dtype=np.longdouble)
    assert limits[0] < t < limits[1]
    np.testing.assert_allclose(nct.cdf(t, df, limits, dtype=np.longdouble), [0.975, 0.025], rtol=1e-15)


def test_threaded_loop_equals_one_element_at_a_time():
    rng = np.random.default_rng(7)
    count = 5000  # several threads' shares
    x = rng.uniform(-5, 10, count)
    df = np.exp(rng.uniform(math.log(0.5), math.log(1000), count))
    nc = rng.uniform(-2, 12, count)
    together = nct.cdf(x, df, nc)
    for i in range(0, count, 97):
        assert together[i] == nct.cdf(x[i], df[i], nc[i])
