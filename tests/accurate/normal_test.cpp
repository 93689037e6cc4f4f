// The far normal tail behind the accurate routines: ln Φ(z) = -z²/2 + rest for z below -8, through
// Mills' ratio, in both forms the routines use (the logarithm, and the scaled value exp(rest) · factor).
// References: mpmath (50 digits), ln Φ(z) + z²/2 at arguments whose square is exact.
#include "accurate/normal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct FarTail {
  std::string name;
  long double z;
  long double rest;  // ln Φ(z) + z²/2
};

class FarNormalTailTest : public testing::TestWithParam<FarTail> {};

TEST_P(FarNormalTailTest, RestWithinAFewUlps) {
  const FarTail& c = GetParam();
  // 2e-18, or four ulps where the rest itself is large (ln(-z) for huge |z|)
  const long double tolerance = std::fmax(2.0e-18L, 4 * std::numeric_limits<long double>::epsilon() * std::fabs(c.rest));
  const nct::accurate::detail::LogNormalCdf log_cdf = nct::accurate::detail::log_normal_cdf(c.z, 0, false);
  EXPECT_EQ(log_cdf.quadratic, -0.5L * c.z * c.z);
  EXPECT_NEAR(log_cdf.rest, c.rest, tolerance);
  const nct::accurate::detail::ScaledNormalCdf scaled = nct::accurate::detail::scaled_normal_cdf(c.z, 0);
  EXPECT_EQ(scaled.quadratic, -0.5L * c.z * c.z);
  EXPECT_NEAR(scaled.rest + std::log(scaled.factor), c.rest, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Mpmath, FarNormalTailTest,
    testing::Values(FarTail{"just_below_minus_8", -8.5L, -3.07239642821766928850798365101974658L},
                    FarTail{"minus_37_25", -37.25L, -4.53730987240157286352790501843210095L},
                    FarTail{"minus_1000", -1000, -7.8266948121843098061675491846082344L},
                    FarTail{"minus_10000", -10000, -10.1292789151808552278523078884755253L},
                    FarTail{"minus_2_to_the_6000", -std::ldexp(1.0L, 6000), -4159.80202189287652924517305848546503L}),
    [](const testing::TestParamInfo<FarTail>& info) { return info.param.name; });

}  // namespace
