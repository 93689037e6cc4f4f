// The Taylor series in the central moments of S, against mpmath values that two methods of
// scripts/make-accurate-reference.py agree on to 30 digits: an ordinary and a far left tail, small df
// (the smallest taken, 4), a large and a huge df, a tiny |t|, a point that takes more than 40 orders
// (where the Hermite series had been 1.4e-17 off); whole df up to 64 take the moments from their table,
// the others (df_16_5 among them) solve for them. Then the points it must leave to the other methods.
#include "accurate/chi_moment_series.hpp"

#include "accurate_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using nct::testing::LogTailCase;
using nct::testing::ParameterPoint;

class ChiMomentSeriesTest : public testing::TestWithParam<LogTailCase> {};

TEST_P(ChiMomentSeriesTest, MatchesTheReference) {
  const LogTailCase& c = GetParam();
  const std::optional<nct::accurate::detail::ScaledValue> series =
      nct::accurate::detail::chi_moment_series_lower_tail(c.t, c.df, c.delta);
  ASSERT_TRUE(series.has_value());
  EXPECT_NEAR(series->log(), c.log_lower, nct::testing::log_tail_tolerance(c.log_lower, 1.0e-18L));
}

INSTANTIATE_TEST_SUITE_P(
    Reference, ChiMomentSeriesTest,
    testing::Values(LogTailCase{"ordinary_tail", -1, 60, 1, -3.75393361136865996130191228169L},
                    LogTailCase{"far_tail", -0.24L, 74, 10, -55.6545923521511202675753710372L},
                    LogTailCase{"large_df", -3, 1000, 8, -63.5449608555912931994099192297L},
                    LogTailCase{"df_16", -0.5L, 16, 2, -5.0333289892860096820991014781L},
                    LogTailCase{"df_16_5", -0.5L, 16.5L, 2, -5.03475489476495246349561982902L},
                    LogTailCase{"smallest_df", -0.3L, 4, 3, -7.51265648397666876380200855838L},
                    LogTailCase{"far_tail_df_10", -0.05L, 10, 9, -44.0685213335053695678239037893L},
                    LogTailCase{"df_1e12", -30, 1e12L, 5, -616.975100985810165565019115482L},
                    LogTailCase{"tiny_t", -0.001L, 20, 3, -6.61096888534044993807667243091L},
                    LogTailCase{"more_than_40_orders", -9.783614L, 5319.6415L, 11.601646L,
                                -230.608588346151574216530800362L},
                    LogTailCase{"more_than_40_orders_t_square_above_0_05_df", -7.684L, 980.7L, 3.497L,
                                -64.0112825414790749563069688494L}),
    nct::testing::case_name<LogTailCase>);

class ChiMomentSeriesDeclinesTest : public testing::TestWithParam<ParameterPoint> {};

TEST_P(ChiMomentSeriesDeclinesTest, LeavesThePointToTheOtherMethods) {
  const ParameterPoint& p = GetParam();
  EXPECT_FALSE(nct::accurate::detail::chi_moment_series_lower_tail(p.t, p.df, p.delta).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outside, ChiMomentSeriesDeclinesTest,
    testing::Values(ParameterPoint{"df_below_4", -1, 3.9L, 1}, ParameterPoint{"t_squared_above_df", -5, 24, 1},
                    ParameterPoint{"positive_t", 1, 100, 1}, ParameterPoint{"zero_delta", -1, 100, 0},
                    ParameterPoint{"df_above_1e300", -1, 1e301L, 1},
                    ParameterPoint{"terms_far_from_settling", -20, 1000, 30},
                    ParameterPoint{"beyond_40_orders_where_hermite_is_cheaper", -1, 10, 10.5L},
                    ParameterPoint{"terms_not_settling_within_60_orders", -19.436L, 16713.6L, 1.012L}),
    nct::testing::case_name<ParameterPoint>);

}  // namespace
