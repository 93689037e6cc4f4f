// The far normal tail behind the accurate routines: ln Φ(z) = -z²/2 + rest for z below -8, through
// Mills' ratio, in both forms the routines use (the logarithm, and the scaled value exp(rest) · factor).
// References: mpmath (50 digits), ln Φ(z) + z²/2 at arguments whose square is exact. And the constant
// of the log chi density, Stirling's remainder.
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

// ln Γ(a) - (a - ½) ln a + a, the log chi density's constant. References: mpmath's loggamma (50 digits)
// and ln √(2π) plus Binet's second integral 2 ∫ arctan(t/a)/(e^(2πt) - 1) dt, agreeing to 1e-43.
TEST(StirlingRemainder, WithinItsBounds) {
  struct Case {
    long double a;
    long double remainder;
  };
  const Case cases[] = {
      {0.0078125L, 2.46727463035872829298239722782350991L}, {0.5L, 1.07236494292470008707171367567652936L},
      {1.5L, 0.973752654256590395676468438754003651L},      {7.75L, 0.929685281917880574763669782604603056L},
      {8, 0.929349798466644838277808303538152269L},         {20.5L, 0.923003251643548220785462429181900002L},
      {129, 0.919584526742753904243542776412948751L},       {1048576, 0.918938612677532442298753731577872701L},
  };
  for (const Case& c : cases) {
    // lgammal's rounding below a = 8, Stirling's series above
    const long double bound = c.a < 8 ? 7.2e-19L : 4.7e-20L;
    EXPECT_NEAR(nct::accurate::detail::log_gamma_stirling_remainder(c.a), c.remainder, bound) << static_cast<double>(c.a);
  }
}

// The screens' double estimate of ln Φ against the long double log_normal_cdf, on both sides of its
// switch at z = -8, in the far tail and near 0 (where ln Φ is small and judged absolutely).
TEST(RoughLogNormalCdf, WithinAFewDoubleUlps) {
  for (const double z : {-1.0e150, -1.0e6, -40.0, -8.5, -8.0, -7.9, -3.0, -0.5, 0.0, 0.7, 5.0, 30.0}) {
    const long double exact = nct::accurate::detail::log_normal_cdf(z, 0, false).log_cdf();
    const long double bound = 4.0e-16L * std::fmax(1.0L, std::fabs(exact));
    EXPECT_NEAR(nct::accurate::detail::rough_log_normal_cdf(z), exact, bound) << z;
  }
}

}  // namespace
