// Quantiles and noncentrality of the accurate routines: round trips through the tails, closed forms
// of the central t, and the cases without an answer.
#include "nct/accurate/noncentral_t.hpp"
#include "accurate_checks.hpp"
#include "grids/hard_points.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using nct::accurate::Result;
using nct::accurate::Status;

using nct::testing::pi;
using nct::testing::relative_error;

struct Case {
  std::string name;
  long double p, df, delta;
};

class RoundTripTest : public testing::TestWithParam<Case> {};

// The probability at the returned point differs from p by no more than the tail's change over a few
// ulps of that point (the problem's own conditioning), and by at most 1e-15 relative here.
TEST_P(RoundTripTest, LowerQuantile) {
  const Case& c = GetParam();
  const Result t = nct::accurate::lower_tail_quantile(c.p, c.df, c.delta);
  ASSERT_EQ(t.status, Status::ok);
  const long double back = c.p <= 0.5L ? nct::accurate::lower_tail(t.value, c.df, c.delta).value
                                       : 1 - nct::accurate::upper_tail(t.value, c.df, c.delta).value;
  EXPECT_LE(relative_error(back, c.p), 1.0e-15L) << static_cast<double>(t.value);
}

TEST_P(RoundTripTest, UpperQuantile) {
  const Case& c = GetParam();
  const Result t = nct::accurate::upper_tail_quantile(c.p, c.df, c.delta);
  ASSERT_EQ(t.status, Status::ok);
  EXPECT_LE(relative_error(nct::accurate::upper_tail(t.value, c.df, c.delta).value, c.p), 1.0e-15L)
      << static_cast<double>(t.value);
}

TEST_P(RoundTripTest, Noncentrality) {
  const Case& c = GetParam();
  const long double t = 1.5L;
  const Result delta = nct::accurate::noncentrality(t, c.df, c.p);
  ASSERT_EQ(delta.status, Status::ok);
  const long double back = c.p <= 0.5L ? nct::accurate::lower_tail(t, c.df, delta.value).value
                                       : 1 - nct::accurate::upper_tail(t, c.df, delta.value).value;
  EXPECT_LE(relative_error(back, c.p), 1.0e-14L) << static_cast<double>(delta.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTripTest,
    testing::Values(Case{"five_percent", 0.05L, 10, 1}, Case{"small_p", 1e-10L, 5, 3},
                    Case{"p_near_one", 0.999L, 20, -2}, Case{"cauchy_1e_300", 1e-300L, 1, 0},
                    Case{"huge_df_big_delta", 0.3L, 1e12L, 900}, Case{"tiny_df", 0.2L, 0.05L, 1},
                    Case{"far_tail", 1e-50L, 40, -3}, Case{"median", 0.5L, 3, 2}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// At the points where an inverse once answered wrongly with Status::ok, or took seconds (their times
// are in the benchmark), an answer with Status::ok must be the answer: a finite t whose tail matches p,
// an infinity only where the tail at the largest long double on that side is still short of p.
class HardPointTest : public testing::TestWithParam<nct::grids::HardPoint> {};

TEST_P(HardPointTest, AnswerIsVerifiedOrRefused) {
  using nct::grids::AccurateFunction;
  const nct::grids::HardPoint& c = GetParam();
  const Result r = nct::grids::evaluate(c);
  if (r.status != Status::ok) {
    EXPECT_TRUE(r.status == Status::no_accurate_answer || r.status == Status::not_reachable)
        << static_cast<int>(r.status);
    return;
  }
  ASSERT_FALSE(std::isnan(r.value));
  const long double largest = std::numeric_limits<long double>::max();
  if (c.function == AccurateFunction::noncentrality) {
    ASSERT_TRUE(std::isfinite(r.value));
    const long double back = c.c <= 0.5L ? nct::accurate::lower_tail(c.a, c.b, r.value).value
                                         : 1 - nct::accurate::upper_tail(c.a, c.b, r.value).value;
    EXPECT_LE(relative_error(back, c.c), 1.0e-13L);
    return;
  }
  const bool upper = c.function == AccurateFunction::upper_tail_quantile;
  const auto tail = upper ? nct::accurate::upper_tail : nct::accurate::lower_tail;
  if (std::isinf(r.value)) {
    const long double at_limit = tail(std::copysign(largest, r.value), c.b, c.c).value;
    EXPECT_TRUE(upper == (r.value > 0) ? at_limit > c.a : at_limit < c.a) << static_cast<double>(at_limit);
    return;
  }
  EXPECT_LE(relative_error(tail(r.value, c.b, c.c).value, c.a), 1.0e-13L) << static_cast<double>(r.value);
}

std::vector<nct::grids::HardPoint> hard_inverse_points() {
  std::vector<nct::grids::HardPoint> points = nct::grids::hard_points();
  std::erase_if(points, [](const auto& p) { return p.function == nct::grids::AccurateFunction::log_lower_tail; });
  return points;
}

INSTANTIATE_TEST_SUITE_P(Points, HardPointTest, testing::ValuesIn(hard_inverse_points()),
                         [](const testing::TestParamInfo<nct::grids::HardPoint>& info) { return info.param.name; });

// Of those, the answers known exactly: the median of a central t is 0 at any df; P(T > 0) = 1/2 at
// delta 0 puts the upper quantile of 1e-300 above 0 (beyond the range once the tails at tiny df are
// right, refused before); P(T <= 2^9966 = 1e3000) is 1 for every delta at df 10, so no delta gives 1/2.
TEST(AccurateInverse, KnownAnswersAtHardPoints) {
  const long double infinity = std::numeric_limits<long double>::infinity();
  const Result median = nct::accurate::lower_tail_quantile(0.5L, 1e-20L, 0);
  EXPECT_EQ(median.status, Status::ok);
  EXPECT_EQ(median.value, 0);
  const Result upper_median = nct::accurate::upper_tail_quantile(0.5L, 1e-3000L, 0);
  EXPECT_EQ(upper_median.status, Status::ok);
  EXPECT_EQ(upper_median.value, 0);
  const Result small_upper = nct::accurate::upper_tail_quantile(1e-300L, 1e-4000L, 0);
  EXPECT_TRUE(small_upper.status != Status::ok || small_upper.value == infinity) << static_cast<double>(small_upper.value);
  EXPECT_NE(nct::accurate::noncentrality(std::ldexp(1.0L, 9966), 10, 0.5L).status, Status::ok);
}

// df far below 1, where the tails are flat over most of the long double range: an answer exists and is
// given, not refused or called infinite. The quantile of p = P(T <= -60): the tail matches p out to the
// range's end (once -infinity, with Status::ok). The delta near 0 at df 1e-11, where ln P is known to
// its rounding only (once refused after 30 bisections on that rounding).
TEST(AccurateInverse, AnswersWhereTheTailsAreFlat) {
  const long double df = 1.83360386755484716562e-2466L;
  const long double p = nct::accurate::lower_tail(-60, df, 3).value;
  const Result t = nct::accurate::lower_tail_quantile(p, df, 3);
  ASSERT_EQ(t.status, Status::ok);
  EXPECT_TRUE(std::isfinite(t.value)) << static_cast<double>(t.value);
  EXPECT_LE(relative_error(nct::accurate::lower_tail(t.value, df, 3).value, p), 1.0e-15L);

  const long double t_near = -0.0714785032667425275309L;
  const long double df_near = 1.11752593997692918479e-11L;
  const long double p_near = 0.49999999994488206274L;
  const Result delta = nct::accurate::noncentrality(t_near, df_near, p_near);
  ASSERT_EQ(delta.status, Status::ok);
  EXPECT_LE(relative_error(nct::accurate::lower_tail(t_near, df_near, delta.value).value, p_near),
            4 * std::numeric_limits<long double>::epsilon());
}

// A p from a t within 1e-16 of the range's end, where the tail is not yet flat (df = 0.3): the answer is
// the largest long double, whose tail matches p within 5e-18 (the search's end once stopped 4.9e-14
// short of it, where the tail differs from p by 1.5e-14, and -infinity came with Status::ok). Likewise
// a p below the normal range (6.4e-4938, known to 5.6e-14 there), which the tail at the end matches
// only to that spacing. The fuzzer's findings.
TEST(AccurateInverse, AnswerAtTheRangesEnd) {
  const long double largest = std::numeric_limits<long double>::max();
  const long double near_end = -std::strtold("1.18973149535723174857e4932", nullptr);  // 1.4e-17 inside
  const long double df = 0.300000000000000599493L;
  const long double delta = 2.07268045274010773155e-77L;
  const long double p = nct::accurate::lower_tail(near_end, df, delta).value;
  const Result t = nct::accurate::lower_tail_quantile(p, df, delta);
  ASSERT_EQ(t.status, Status::ok);
  EXPECT_EQ(t.value, -largest);
  const Result upper = nct::accurate::upper_tail_quantile(p, df, -delta);
  ASSERT_EQ(upper.status, Status::ok);
  EXPECT_EQ(upper.value, largest);

  const long double tiny_df = 3.76730869676078209955e-4942L;
  const long double subnormal_p = nct::accurate::upper_tail(near_end, tiny_df, -83488).value;
  ASSERT_LT(subnormal_p, std::numeric_limits<long double>::min());
  const Result at_end = nct::accurate::upper_tail_quantile(subnormal_p, tiny_df, -83488);
  ASSERT_EQ(at_end.status, Status::ok);
  EXPECT_EQ(at_end.value, -largest);
}

TEST(AccurateInverse, CentralClosedForms) {
  // df = 1: t = tan(π (p - 1/2)); df = 2: t = (2p - 1) √(2 / (4 p (1 - p)))
  for (const long double p : {1e-6L, 0.1L, 0.5L, 0.8L}) {
    const long double cauchy = -1 / std::tan(pi * p);
    const long double two = (2 * p - 1) * std::sqrt(2 / (4 * p * (1 - p)));
    const Result t1 = nct::accurate::lower_tail_quantile(p, 1, 0);
    const Result t2 = nct::accurate::lower_tail_quantile(p, 2, 0);
    if (p == 0.5L) {
      EXPECT_LE(std::fabs(t1.value), 1.0e-18L);
      EXPECT_LE(std::fabs(t2.value), 1.0e-18L);
    } else {
      EXPECT_LE(relative_error(t1.value, cauchy), 1.0e-15L);
      EXPECT_LE(relative_error(t2.value, two), 1.0e-15L);
    }
  }
}

TEST(AccurateInverse, NoncentralityAtZeroIsTheNormalQuantile) {
  // P(T <= 0) = Φ(-δ): p = 0.975 gives δ = -1.959963984540054...
  const Result delta = nct::accurate::noncentrality(0, 7, 0.975L);
  ASSERT_EQ(delta.status, Status::ok);
  EXPECT_LE(relative_error(delta.value, -1.95996398454005423552459443052055152L), 1.0e-15L);
}

TEST(AccurateInverse, QuantileBeyondTheLongDoubleRangeIsInfinite) {
  // df = 0.05: P(T <= t) falls like |t|^-0.05, so p = 1e-300 lies near t = -1e6000; even at the most
  // negative long double P is still 2e-247. The search must report the overflow, not stop at the end of
  // its range as if it had found the root there.
  const long double infinity = std::numeric_limits<long double>::infinity();
  const Result lower = nct::accurate::lower_tail_quantile(1e-300L, 0.05L, 0);
  ASSERT_EQ(lower.status, Status::ok);
  EXPECT_EQ(lower.value, -infinity);
  const Result upper = nct::accurate::upper_tail_quantile(1e-300L, 0.05L, 0);
  ASSERT_EQ(upper.status, Status::ok);
  EXPECT_EQ(upper.value, infinity);
}

TEST(AccurateInverse, CasesWithoutAnAnswer) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  for (const long double p : {0.0L, 1.0L, -0.5L, 1.5L, nan}) {
    EXPECT_EQ(nct::accurate::lower_tail_quantile(p, 5, 1).status, Status::probability_out_of_range);
    EXPECT_EQ(nct::accurate::upper_tail_quantile(p, 5, 1).status, Status::probability_out_of_range);
    EXPECT_EQ(nct::accurate::noncentrality(1, 5, p).status, Status::probability_out_of_range);
  }
  EXPECT_EQ(nct::accurate::lower_tail_quantile(0.5L, 0, 1).status, Status::invalid_argument);
  EXPECT_EQ(nct::accurate::noncentrality(nan, 5, 0.5L).status, Status::invalid_argument);
  EXPECT_EQ(nct::accurate::noncentrality(1, -1, 0.5L).status, Status::invalid_argument);
  // P(T <= t) is 1 at t = +∞ and 0 at -∞ for every δ
  EXPECT_EQ(nct::accurate::noncentrality(std::numeric_limits<long double>::infinity(), 5, 0.5L).status,
            Status::not_reachable);
  // the median of T at t = -1e6, df = 1 needs δ near -6.7e5, beyond the supported range
  EXPECT_EQ(nct::accurate::noncentrality(-1e6L, 1, 0.5L).status, Status::not_reachable);
}

}  // namespace
