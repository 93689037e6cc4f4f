"""nct.power: every row of tests/data/power_reference.tsv through the keyword interface, broadcasting
and the threaded loop, long double results, NaN with a warning naming the reason where there is no
answer, limits beyond the supported range, and the keywords that raise."""

from pathlib import Path
import warnings

import numpy as np
import pytest

from nct import power as pw

TABLE = Path(__file__).resolve().parents[1] / "data" / "power_reference.tsv"
TOLERANCE = 1e-13  # relative, as the C++ reference test


def reference_rows():
    """Each row as (kind, study keywords, inputs, results), the id naming its line."""
    for number, line in enumerate(TABLE.read_text().splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        inputs, results = (part.split("\t") for part in line.split("\t|\t"))
        kind, design, alternative, *inputs = inputs
        study = {"design": design, "alternative": alternative}
        second = next(field for field in inputs if field == "-" or "=" in field)
        if second != "-":
            name, value = second.split("=")  # "ratio" or "n2", as the keywords
            study[name] = float(value)
        numbers = [np.longdouble(field) for field in inputs if field != second]
        yield pytest.param(kind, study, numbers, results[:-1],  # the last column: the methods' agreement
                           id=f"line{number}-{kind}-{design}-{alternative}")


def assert_close(got, text, what):
    want = np.longdouble(text)
    if np.isinf(want):
        assert got == want, what
    else:
        assert abs(np.longdouble(got) - want) <= TOLERANCE * abs(want), (what, got, text)


@pytest.mark.parametrize("kind, study, numbers, results", reference_rows())
def test_against_reference(kind, study, numbers, results):
    if kind == "power":  # n d alpha | power
        n, d, alpha = numbers
        assert_close(pw.power(n, d, alpha, **study), results[0], "power")
    elif kind == "sample_size":  # d alpha target | n power(n) power(n - 1)
        d, alpha, target = numbers
        size = pw.sample_size(d, power=target, alpha=alpha, **study)
        assert size.n == float(results[0])
        assert_close(size.power, results[1], "power at n")
        assert size.n - 1 < size.exact_n <= size.n
        if results[2] != "-":
            below = pw.power(size.n - 1, d, alpha, **study)
            assert below < target
            assert_close(below, results[2], "power at n - 1")
    elif kind == "effect_size":  # n alpha target | d
        n, alpha, target = numbers
        assert_close(pw.effect_size(n, power=target, alpha=alpha, **study), results[0], "d")
    elif kind == "alpha":  # n d target | alpha
        n, d, target = numbers
        assert_close(pw.significance_level(n, d, power=target, **study), results[0], "alpha")
    elif kind == "interval":  # n t level | delta limits
        n, t, level = numbers
        interval = pw.effect_size_interval(n, t, level, **study)
        assert_close(interval.delta_lower, results[0], "lower limit")
        assert_close(interval.delta_upper, results[1], "upper limit")
        delta_per_d = float(t) / interval.observed_d
        np.testing.assert_allclose([interval.d_lower * delta_per_d, interval.d_upper * delta_per_d],
                                   [interval.delta_lower, interval.delta_upper], rtol=1e-15)
    else:
        pytest.fail(f"unknown kind {kind}")


def test_broadcasting_and_the_threaded_loop_equal_one_element_at_a_time():
    n = np.array([[5.0], [20.0], [80.0]])
    d = np.array([-0.4, 0.1, 0.6, 1.2])
    got = pw.power(n, d, design="two-sample", ratio=2.5)
    assert got.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert got[i, j] == pw.power(n[i, 0], d[j], design="two-sample", ratio=2.5)
    # As nct-power --solve n --batch gives them (README): several threads' shares.
    size = pw.sample_size(np.repeat([0.2, 0.5, 0.8], 20), power=0.8, design="two-sample")
    np.testing.assert_array_equal(size.n, np.repeat([394.0, 64.0, 26.0], 20))
    assert size.n2.shape == size.exact_n.shape == (60,)
    assert isinstance(pw.power(20, 0.5), np.float64)


def test_the_smallest_n_reaching_the_target_is_its_own_exact_n():
    # n1 = 1 with n2 = 2.5 is the design's smallest; its power is 0.233.
    size = pw.sample_size(3.0, power=0.2, design="two-sample", ratio=2.5)
    assert size.n == size.exact_n == 1 and size.n2 == 2.5 and size.power >= 0.2


def test_long_double_keeps_an_alpha_below_the_double_range():
    alpha = pw.significance_level(5000, 0.8, power=0.8, dtype=np.longdouble)
    assert alpha.dtype == np.longdouble and np.longdouble("3e-525") < alpha < np.longdouble("4e-525")
    assert pw.power(5000, 0.8, alpha, dtype=np.longdouble) == pytest.approx(0.8, rel=1e-15)
    with pytest.raises(TypeError):
        pw.power(20, 0.5, dtype=np.float32)


@pytest.mark.parametrize("name, args, keywords, status", [
    ("power", ([1, 20], 0.5), {}, "invalid_argument"),  # one-sample n below 2
    ("power", (1e8, 20), {}, "invalid_argument"),  # delta 2e5
    ("power", (20, 0.5), {"design": "two-sample", "ratio": 0}, "invalid_argument"),
    ("power", (20, 0.5), {"design": "two-sample", "n2": 0.5}, "invalid_argument"),
    ("power", (20, 0.5, [0.05, 0, 1]), {}, "probability_out_of_range"),
    ("sample_size", (0.5,), {"power": 1}, "probability_out_of_range"),
    ("sample_size", ([0, 0.5],), {"power": 0.8}, "power_stays_at_alpha"),
    ("sample_size", (-0.5,), {"power": 0.8, "alternative": "greater"}, "power_stays_at_alpha"),
    ("sample_size", (0.001,), {"power": 0.8, "max_sample_size": 1e4}, "beyond_max_sample_size"),
    ("sample_size", (0.5,), {"power": 0.9, "design": "two-sample", "n2": 5}, "beyond_max_sample_size"),
    ("effect_size", (10,), {"power": 0.01}, "not_reachable"),  # two-sided, below alpha
    ("effect_size", (2,), {"power": 0.999999, "alpha": 1e-10}, "not_reachable"),  # |delta| > 1e5
    ("significance_level", (5000, 10), {"power": 0.5}, "not_reachable"),  # alpha below 1e-4931
    ("effect_size_interval", (20, 2.0, 1.0), {}, "probability_out_of_range"),
])
def test_no_answer_is_nan_with_a_warning_naming_the_reason(name, args, keywords, status):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        answer = getattr(pw, name)(*args, **keywords)
    columns = answer if isinstance(answer, tuple) else (answer,)  # every field NaN where there is no answer
    failed = np.isnan(columns[0])
    assert failed.any()
    for column in columns:
        np.testing.assert_array_equal(np.isnan(column), failed)
    assert len(caught) == 1
    message = str(caught[0].message)
    assert issubclass(caught[0].category, RuntimeWarning)
    assert caught[0].filename == __file__  # the warning points at the caller
    assert f"nct.power.{name}: no answer for {failed.sum()} of {failed.size} elements ({status})" in message


def test_interval_limits_beyond_the_range_are_its_edge_with_a_warning():
    # df = 1, t = 1e5: the upper limit lies beyond delta = 1e5, the lower one does not.
    with pytest.warns(RuntimeWarning, match=r"1 of 2 limits lie beyond \|delta\| = 100000 \(beyond_range\)"):
        interval = pw.effect_size_interval(2, 1e5)
    assert interval.delta_upper == 1e5 and interval.d_upper == pytest.approx(1e5 / np.sqrt(2), rel=1e-15)
    assert 0 < interval.delta_lower < 1e5
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        greater = pw.effect_size_interval(20, 2.0, alternative="greater")
        less = pw.effect_size_interval(20, 2.0, alternative="less")
    assert greater.delta_upper == greater.d_upper == np.inf and 0 < greater.delta_lower < 2
    assert less.delta_lower == less.d_lower == -np.inf and less.delta_upper > 2


@pytest.mark.parametrize("keywords, message", [
    ({"design": "two_sample"}, "design must be one of one-sample, paired, two-sample"),
    ({"alternative": "two.sided"}, "alternative must be one of two-sided, greater, less"),
    ({"design": "paired", "ratio": 2}, "ratio and n2 are for design='two-sample'"),
    ({"design": "two-sample", "ratio": 2, "n2": 10}, "give ratio or n2, not both"),
])
def test_a_study_that_does_not_exist_raises(keywords, message):
    with pytest.raises(ValueError, match=message):
        pw.power(20, 0.5, **keywords)
