// The accurate routines' e^x and ln x against MPFR at 192 bits: their errors in units of the last
// place of the exact value, over arguments spread as the routines meet them, and their special values.
#include "accurate/exponential.hpp"
#include "accurate/logarithm.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using nct::accurate::detail::exponential;
using nct::accurate::detail::logarithm;

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// |computed - f(x)| / ulp(f(x)), the ulp of the exact value's binade at a 64-bit significand
long double error_in_ulps(MpfrFunction f, long double x, long double computed) {
  mpfr_t exact;
  mpfr_t difference;
  mpfr_inits2(192, exact, difference, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(exact, x, MPFR_RNDN);
  f(exact, exact, MPFR_RNDN);
  mpfr_set_ld(difference, computed, MPFR_RNDN);
  mpfr_sub(difference, difference, exact, MPFR_RNDN);
  mpfr_div_2si(difference, difference, mpfr_get_exp(exact) - 64, MPFR_RNDN);  // in units of 2^(e - 64)
  const long double ulps = std::fabs(mpfr_get_ld(difference, MPFR_RNDN));
  mpfr_clears(exact, difference, static_cast<mpfr_ptr>(nullptr));
  return ulps;
}

// Arguments drawn uniformly in [low, high], or x = 10^u with u so drawn; ln x is judged outside 1/16
// of 1 only (within it, std::log answers).
struct Spread {
  std::string name;
  bool logarithm;  // ln x, else e^x
  long double low;
  long double high;
  bool in_exponent;
  long double bound;  // ulps
};

class ElementaryError : public testing::TestWithParam<Spread> {};

TEST_P(ElementaryError, WithinItsBound) {
  const Spread& s = GetParam();
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<long double> uniform(s.low, s.high);
  long double worst = 0;
  long double worst_at = 0;
  for (int i = 0; i < 50000; ++i) {
    const long double u = uniform(random);
    const long double x = s.in_exponent ? std::pow(10.0L, u) : u;
    if (s.logarithm && std::fabs(x - 1) < 0.0625L) {
      continue;
    }
    const long double error =
        s.logarithm ? error_in_ulps(mpfr_log, x, logarithm(x)) : error_in_ulps(mpfr_exp, x, exponential(x));
    if (error > worst) {
      worst = error;
      worst_at = x;
    }
  }
  EXPECT_LE(worst, s.bound) << "at x = " << static_cast<double>(worst_at);
}

// e^x within 0.52 ulp, ln x within 0.57 ulp
INSTANTIATE_TEST_SUITE_P(
    Mpfr, ElementaryError,
    testing::Values(Spread{"exp_near_zero", false, -1.0e-3L, 1.0e-3L, false, 0.52L},
                    Spread{"exp_unit", false, -1, 1, false, 0.52L},
                    Spread{"exp_weights_and_fronts", false, -800, 50, false, 0.52L},
                    Spread{"exp_whole_fast_range", false, -11350, 11350, false, 0.52L},
                    Spread{"log_half_to_two", true, 0.5L, 2, false, 0.57L},
                    Spread{"log_to_a_hundred", true, 0, 100, false, 0.57L},
                    Spread{"log_whole_normal_range", true, -4931, 4931, true, 0.57L}),
    [](const testing::TestParamInfo<Spread>& info) { return info.param.name; });

TEST(Logarithm, SpecialValuesAndNearOneAsTheCLibrary) {
  const long double infinity = std::numeric_limits<long double>::infinity();
  for (const long double x : {1.0L, 0.0L, -0.0L, 1.0e-4940L, 0.9376L, 1.0624L, 1.0000001L, 0.99L, infinity}) {
    EXPECT_EQ(logarithm(x), std::log(x)) << static_cast<double>(x);
  }
  EXPECT_TRUE(std::isnan(logarithm(-1.0L)));
  EXPECT_TRUE(std::isnan(logarithm(-infinity)));
  EXPECT_TRUE(std::isnan(logarithm(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(Exponential, SpecialValuesAsTheCLibrary) {
  const long double infinity = std::numeric_limits<long double>::infinity();
  for (const long double x : {0.0L, -0.0L, 1.0e-4000L, -1.0e-4000L, 11350.5L, -11360.0L, -11400.0L, 12000.0L,
                              infinity, -infinity}) {
    EXPECT_EQ(exponential(x), std::exp(x)) << static_cast<double>(x);
  }
  EXPECT_TRUE(std::isnan(exponential(std::numeric_limits<long double>::quiet_NaN())));
}

}  // namespace
