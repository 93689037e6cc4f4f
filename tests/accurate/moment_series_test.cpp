// The expansion in the chi-square variable's moments for large df, against mpmath values computed two
// ways at 50 digits (the same expansion to 120 orders, and the quadrature of
// scripts/make-accurate-reference.py; they agree to 4e-31 at df = 400, 1e-41 or better elsewhere):
// an ordinary and a far left tail, the smallest df taken, a huge df, a tiny |t|. Then the points it
// must leave to the other methods.
#include "accurate/moment_series.hpp"

#include "accurate_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using nct::testing::LogTailCase;
using nct::testing::ParameterPoint;

class MomentSeriesTest : public testing::TestWithParam<LogTailCase> {};

TEST_P(MomentSeriesTest, MatchesTheReference) {
  const LogTailCase& c = GetParam();
  const std::optional<nct::accurate::detail::ScaledValue> series =
      nct::accurate::detail::moment_series_lower_tail(c.t, c.df, c.delta);
  ASSERT_TRUE(series.has_value());
  EXPECT_NEAR(series->log(), c.log_lower, nct::testing::log_tail_tolerance(c.log_lower, 2.0e-17L));
}

INSTANTIATE_TEST_SUITE_P(
    Reference, MomentSeriesTest,
    testing::Values(LogTailCase{"ordinary_tail", -1, 1000, 1, -3.78140593083281670057532117957L},
                    LogTailCase{"far_tail", -3, 1000, 8, -63.5449608555912931994099192297L},
                    LogTailCase{"smallest_df", -0.5L, 400, 2, -5.07966560400796610105962010646L},
                    LogTailCase{"df_1e12", -30, 1e12L, 5, -616.975100985810165565019115482L},
                    LogTailCase{"tail_near_1e_minus_39", -1, 1000, 12, -87.944079107944018406326094815L},
                    LogTailCase{"tiny_t", -0.001L, 5000, 3, -6.61100962020088884177182563221L}),
    nct::testing::case_name<LogTailCase>);

class MomentSeriesDeclinesTest : public testing::TestWithParam<ParameterPoint> {};

TEST_P(MomentSeriesDeclinesTest, LeavesThePointToTheOtherMethods) {
  const ParameterPoint& p = GetParam();
  EXPECT_FALSE(nct::accurate::detail::moment_series_lower_tail(p.t, p.df, p.delta).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outside, MomentSeriesDeclinesTest,
    testing::Values(ParameterPoint{"df_below_400", -1, 399, 1}, ParameterPoint{"positive_t", 1, 1000, 1},
                    ParameterPoint{"zero_delta", -1, 1000, 0}, ParameterPoint{"t_large_against_sqrt_df", -30, 1000, 10},
                    ParameterPoint{"terms_not_settled_at_df_480", -2.01181L, 479.753L, 9.70299L}),
    nct::testing::case_name<ParameterPoint>);

}  // namespace
