// The Poisson-mixture series against the quadrature it stands in for, at the edges of the region where
// the tails take it (|delta| = 40, df = 0.05 and 1e12, |t| = 1e8, cancelling terms for t < 0 < delta), and
// the points it must leave to the quadrature (among them a large df near the continued fraction's switch). The two methods share nothing but the normal tail: a wrong
// term, sign or recurrence direction in either shows as a disagreement far above their rounding.
#include "accurate/integrals.hpp"
#include "accurate/poisson_series.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

struct EdgePoint {
  std::string name;
  long double t, df, delta;
};

class PoissonSeriesEdgeTest : public testing::TestWithParam<EdgePoint> {};

TEST_P(PoissonSeriesEdgeTest, AgreesWithTheQuadrature) {
  const EdgePoint& p = GetParam();
  const std::optional<long double> series = nct::accurate::detail::poisson_mixture_lower_tail(p.t, p.delta, p.df);
  ASSERT_TRUE(series.has_value());
  const long double quadrature = nct::accurate::detail::normal_cdf_mean(p.t, p.delta, p.df).value();
  EXPECT_LE(std::fabs(*series - quadrature) / quadrature, 2.0e-17L) << *series << " against " << quadrature;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PoissonSeriesEdgeTest,
    testing::Values(EdgePoint{"delta_near_40", 40, 10, 39.99L}, EdgePoint{"delta_minus_40_value_near_one", -2, 0.05L, -40},
                    EdgePoint{"smallest_df", 3, 0.05L, 3}, EdgePoint{"df_1200_negative_t", -1.5L, 1200, 0.2L},
                    EdgePoint{"df_1e12", 3, 1e12L, 3},
                    EdgePoint{"t_1e8_df_half", 1e8L, 0.5L, -3}, EdgePoint{"t_1e_minus_8", 1e-8L, 10, 2},
                    EdgePoint{"negative_t_mildly_cancelling", -1, 10, 0.3L},
                    EdgePoint{"poisson_mode_far_from_zero", 30, 5, 38}, EdgePoint{"value_near_1e_minus_13", 0.5L, 10, 8}),
    [](const testing::TestParamInfo<EdgePoint>& info) { return info.param.name; });

class PoissonSeriesDeclinesTest : public testing::TestWithParam<EdgePoint> {};

TEST_P(PoissonSeriesDeclinesTest, LeavesThePointToTheQuadrature) {
  const EdgePoint& p = GetParam();
  EXPECT_FALSE(nct::accurate::detail::poisson_mixture_lower_tail(p.t, p.delta, p.df).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outside, PoissonSeriesDeclinesTest,
    testing::Values(EdgePoint{"terms_cancel_by_more_than_8", -0.5L, 5, 3}, EdgePoint{"value_below_1e_minus_20", 2, 1100, 40},
                    EdgePoint{"df_above_1e12", 3, 2e12L, 3},
                    EdgePoint{"large_df_near_the_fraction_switch", -2, 1e5L, -0.5L}, EdgePoint{"df_below_0_05", 3, 0.04L, 3},
                    EdgePoint{"delta_above_40", 3, 10, 40.5L}, EdgePoint{"t_above_1e8", 2e8L, 10, 1}),
    [](const testing::TestParamInfo<EdgePoint>& info) { return info.param.name; });

}  // namespace
