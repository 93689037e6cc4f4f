// The Poisson-mixture series against the quadrature it stands in for, at the edges of the region where
// the tails take it (|delta| = 40, df = 0.05 and 1e12, |t| = 1e8 and 1e-300, cancelling terms for
// t < 0 < delta, in the complement and the difference form), and
// the points it must leave to the quadrature (among them a large df near the continued fraction's switch). The two methods share nothing but the normal tail: a wrong
// term, sign or recurrence direction in either shows as a disagreement far above their rounding.
#include "accurate/integrals.hpp"
#include "accurate/poisson_series.hpp"

#include "accurate_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using nct::testing::ParameterPoint;

class PoissonSeriesEdgeTest : public testing::TestWithParam<ParameterPoint> {};

TEST_P(PoissonSeriesEdgeTest, AgreesWithTheQuadrature) {
  const ParameterPoint& p = GetParam();
  const std::optional<long double> series = nct::accurate::detail::poisson_mixture_lower_tail(p.t, p.df, p.delta);
  ASSERT_TRUE(series.has_value());
  const long double quadrature = nct::accurate::detail::normal_cdf_mean(p.t, p.df, p.delta).value();
  EXPECT_LE(std::fabs(*series - quadrature) / quadrature, 2.0e-17L) << *series << " against " << quadrature;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PoissonSeriesEdgeTest,
    testing::Values(ParameterPoint{"delta_near_40", 40, 10, 39.99L}, ParameterPoint{"delta_minus_40_value_near_one", -2, 0.05L, -40},
                    ParameterPoint{"smallest_df", 3, 0.05L, 3}, ParameterPoint{"df_1200_negative_t", -1.5L, 1200, 0.2L},
                    ParameterPoint{"df_1e12", 3, 1e12L, 3},
                    ParameterPoint{"t_1e8_df_half", 1e8L, 0.5L, -3}, ParameterPoint{"t_1e_minus_8", 1e-8L, 10, 2},
                    ParameterPoint{"negative_t_mildly_cancelling", -1, 10, 0.3L},
                    ParameterPoint{"poisson_mode_far_from_zero", 30, 5, 38}, ParameterPoint{"value_near_1e_minus_13", 0.5L, 10, 8},
                    ParameterPoint{"t_1e_minus_300", 1e-300L, 3, 1},
                    ParameterPoint{"difference_form_t_near_0", -1e-12L, 10, 2},
                    ParameterPoint{"difference_form_small_df", -3e-4L, 0.5L, 3},
                    ParameterPoint{"difference_form_tail_near_1e_minus_4", -0.2L, 10, 3},
                    ParameterPoint{"difference_form_where_complement_cancels", -0.5L, 60, 1}),
    nct::testing::case_name<ParameterPoint>);

class PoissonSeriesDeclinesTest : public testing::TestWithParam<ParameterPoint> {};

TEST_P(PoissonSeriesDeclinesTest, LeavesThePointToTheQuadrature) {
  const ParameterPoint& p = GetParam();
  EXPECT_FALSE(nct::accurate::detail::poisson_mixture_lower_tail(p.t, p.df, p.delta).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outside, PoissonSeriesDeclinesTest,
    testing::Values(ParameterPoint{"terms_cancel_by_more_than_8", -0.5L, 5, 3}, ParameterPoint{"value_below_1e_minus_40", 2, 1100, 40},
                    ParameterPoint{"df_above_1e12", 3, 2e12L, 3},
                    ParameterPoint{"large_df_near_the_fraction_switch", -2, 1e5L, -0.5L}, ParameterPoint{"df_below_0_05", 3, 0.04L, 3},
                    ParameterPoint{"delta_above_40", 3, 10, 40.5L}, ParameterPoint{"t_above_1e8", 2e8L, 10, 1},
                    ParameterPoint{"t_below_1e_minus_2400", -1e-2500L, 3, 1},
                    ParameterPoint{"difference_form_with_large_exponents_at_the_mode", -0.0745219L, 449.426L, 12.8244L}),
    nct::testing::case_name<ParameterPoint>);

}  // namespace
