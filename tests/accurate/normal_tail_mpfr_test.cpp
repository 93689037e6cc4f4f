// The normal tail Φ(-w) and Mills' ratio R(w) = Φ(-w)/φ(w) below w = 8, where they come from erfc,
// against MPFR at 192 bits, in units of the last place of the exact value. Taken as erfc(w/√2)/2 with
// w/√2 rounded, Φ(-w) was off by up to 76 ulps and R(w) by up to 91 (w²/2 ulps and more, from that
// rounding and from e^(w²/2)'s argument).
#include "accurate/normal.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Φ(-w) (mills false) or R(w) (mills true) at w, exactly
void exact_tail(mpfr_t result, long double w, bool mills) {
  mpfr_t scale;
  mpfr_init2(scale, 192);
  mpfr_set_ld(result, w, MPFR_RNDN);
  mpfr_sqrt_ui(scale, 2, MPFR_RNDN);
  mpfr_div(result, result, scale, MPFR_RNDN);
  mpfr_erfc(result, result, MPFR_RNDN);
  mpfr_div_2ui(result, result, 1, MPFR_RNDN);
  if (mills) {  // · √(2π) e^(w²/2)
    mpfr_set_ld(scale, w, MPFR_RNDN);
    mpfr_sqr(scale, scale, MPFR_RNDN);
    mpfr_div_2ui(scale, scale, 1, MPFR_RNDN);
    mpfr_exp(scale, scale, MPFR_RNDN);
    mpfr_mul(result, result, scale, MPFR_RNDN);
    mpfr_const_pi(scale, MPFR_RNDN);
    mpfr_mul_2ui(scale, scale, 1, MPFR_RNDN);
    mpfr_sqrt(scale, scale, MPFR_RNDN);
    mpfr_mul(result, result, scale, MPFR_RNDN);
  }
  mpfr_clear(scale);
}

long double error_in_ulps(long double w, bool mills, long double computed) {
  mpfr_t exact;
  mpfr_t difference;
  mpfr_inits2(192, exact, difference, static_cast<mpfr_ptr>(nullptr));
  exact_tail(exact, w, mills);
  mpfr_set_ld(difference, computed, MPFR_RNDN);
  mpfr_sub(difference, difference, exact, MPFR_RNDN);
  mpfr_div_2si(difference, difference, mpfr_get_exp(exact) - 64, MPFR_RNDN);
  const long double ulps = std::fabs(mpfr_get_ld(difference, MPFR_RNDN));
  mpfr_clears(exact, difference, static_cast<mpfr_ptr>(nullptr));
  return ulps;
}

struct Band {
  std::string name;
  bool mills;
  long double low;
  long double high;
  long double bound;  // ulps
};

class NormalTailError : public testing::TestWithParam<Band> {};

TEST_P(NormalTailError, WithinItsBound) {
  const Band& band = GetParam();
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<long double> uniform(band.low, band.high);
  long double worst = 0;
  long double worst_at = 0;
  for (int i = 0; i < 20000; ++i) {
    const long double w = uniform(random);
    const long double computed = band.mills ? nct::accurate::detail::mills_ratio(w)
                                            : nct::accurate::detail::scaled_normal_cdf(-w, 0).factor;
    const long double error = error_in_ulps(w, band.mills, computed);
    if (error > worst) {
      worst = error;
      worst_at = w;
    }
  }
  EXPECT_LE(worst, band.bound) << "at w = " << static_cast<double>(worst_at);
}

// What is left is erfcl's own error (within 3.2 ulps) and, for R, e^(w²/2)'s and the products'
INSTANTIATE_TEST_SUITE_P(Mpfr, NormalTailError,
                         testing::Values(Band{"tail_near_centre", false, 0, 1, 3.2L},
                                         Band{"tail_to_eight", false, 1, 8, 3.2L},
                                         Band{"mills_near_centre", true, 0, 1, 5.0L},
                                         Band{"mills_to_eight", true, 1, 7.999L, 5.0L}),
                         [](const testing::TestParamInfo<Band>& info) { return info.param.name; });

}  // namespace
