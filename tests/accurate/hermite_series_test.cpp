// The series in Hermite integrals for the far left tail, against mpmath values computed two ways at 50
// digits (the same series with mpmath's parabolic cylinder functions, and the quadrature of
// scripts/make-accurate-reference.py; they agree to 1e-46): whole df odd and even, df = 1, half-whole
// df on both sides of the chain's bottom order (df = 1/2 and 3/2), a small y (the longest downward
// pass), a large y for the Bessel-function start, a tail far below the double range, and df neither
// whole nor half-whole (normalised by a quadrature at an order in [12, 14)) below, at and above that
// order, both ways; half-whole df with y up to 1 (the chain's bottom from its power series) and a small y
// whose pass starts from the asymptotic series of the ratio; a tail near 1e-1053 by its value. Then the
// points it must leave to the quadrature.
#include "accurate/hermite_series.hpp"

#include "accurate_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using nct::testing::LogTailCase;
using nct::testing::ParameterPoint;

class HermiteSeriesTest : public testing::TestWithParam<LogTailCase> {};

TEST_P(HermiteSeriesTest, MatchesTheReference) {
  const LogTailCase& c = GetParam();
  const std::optional<nct::accurate::detail::ScaledValue> series =
      nct::accurate::detail::hermite_series_lower_tail(c.t, c.df, c.delta);
  ASSERT_TRUE(series.has_value());
  EXPECT_NEAR(series->log(), c.log_lower, nct::testing::log_tail_tolerance(c.log_lower, 4.0e-17L));
}

INSTANTIATE_TEST_SUITE_P(
    Reference, HermiteSeriesTest,
    testing::Values(LogTailCase{"odd_df", -3, 5, 8, -45.4098633509478564614968896607L},
                    LogTailCase{"even_df", -3, 10, 8, -49.920127310750491009134648542L},
                    LogTailCase{"df_one", -3, 1, 3, -9.20144474802358306765452603003L},
                    LogTailCase{"df_half", -3, 0.5L, 3, -8.15023290323540145008449452129L},
                    LogTailCase{"df_three_halves", -3, 1.5L, 5, -19.0996718260123400515149807551L},
                    LogTailCase{"df_twenty_and_a_half", -1, 20.5L, 8, -42.6235708401582449923703342186L},
                    LogTailCase{"small_y_long_pass", -3, 2, 0.5L, -3.8779182572682304077240813869L},
                    LogTailCase{"half_whole_df_large_y", -10, 2.5L, 30, -467.233382830427313568204439245L},
                    LogTailCase{"tail_near_1e_minus_2196", -10, 10, 100, -5056.24469145083914784943130747L},
                    LogTailCase{"real_df_below_the_normalising_order", -3, 2.3L, 8, -41.347136229141397931594082001L},
                    LogTailCase{"real_df_at_the_normalising_order", -2, 13.1L, 5, -24.3331348145095489742805887948L},
                    LogTailCase{"real_df_above_the_normalising_order", -1, 40.7L, 3, -10.2341172950071992384510672323L},
                    LogTailCase{"real_df_below_one_small_y", -0.08L, 0.92L, 2.9L, -6.47490040756282174729342399408L},
                    LogTailCase{"real_df_large_y", -10, 7.3L, 30, -484.805886875924225604392261063L},
                    LogTailCase{"real_df_upward_below_the_normalising_order", -3, 2.3L, 0.5L,
                                -4.08346162688813639288113774949L},
                    LogTailCase{"real_df_upward_above_the_normalising_order", -30, 25.7L, 0.3L,
                                -50.1333275075616562857759917267L},
                    LogTailCase{"half_whole_df_small_y_series_start", -3, 20.5L, 1,
                                -8.81432450830320931581776442430L},
                    LogTailCase{"df_half_small_y_series_start", -1, 0.5L, 1, -2.54465641779557212425022063639L},
                    LogTailCase{"real_df_small_y_refined_ratio", -3, 10.3L, 1,
                                -7.83405418564427964800870610091L}),
    nct::testing::case_name<LogTailCase>);

// The value itself where ρ^(df/2) is e^-2400: the log's own rounding (its tolerance above) would hide the
// 2e-16 that ln ρ^(df/2) rounded to long double once carried here.
TEST(HermiteSeriesValueTest, KeepsTheLargeExponentExact) {
  constexpr long double reference = 1.16547593109809158295736864855090686e-1053L;  // P(T <= -85; 5300, 2.5)
  const std::optional<nct::accurate::detail::ScaledValue> series =
      nct::accurate::detail::hermite_series_lower_tail(-85, 5300, 2.5L);
  ASSERT_TRUE(series.has_value());
  EXPECT_NEAR(series->value() / reference - 1, 0, 4.0e-17L);
}

class HermiteSeriesDeclinesTest : public testing::TestWithParam<ParameterPoint> {};

TEST_P(HermiteSeriesDeclinesTest, LeavesThePointToTheQuadrature) {
  const ParameterPoint& p = GetParam();
  EXPECT_FALSE(nct::accurate::detail::hermite_series_lower_tail(p.t, p.df, p.delta).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outside, HermiteSeriesDeclinesTest,
    testing::Values(ParameterPoint{"positive_t", 3, 10, 8}, ParameterPoint{"zero_delta", -3, 10, 0},
                    ParameterPoint{"t_far_below_sqrt_df", -1, 1000, 3}, ParameterPoint{"df_above_10000", -300, 12000, 3},
                    ParameterPoint{"t_beyond_1e100", -1e101L, 10, 3}),
    nct::testing::case_name<ParameterPoint>);

}  // namespace
