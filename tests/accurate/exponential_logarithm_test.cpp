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

struct Spread {
  std::string name;
  long double low;
  long double high;
};

class ExponentialError : public testing::TestWithParam<Spread> {};

TEST_P(ExponentialError, WithinHalfAnUlpAndAFiftieth) {
  const Spread& s = GetParam();
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<long double> uniform(s.low, s.high);
  long double worst = 0;
  long double worst_at = 0;
  for (int i = 0; i < 50000; ++i) {
    const long double x = uniform(random);
    const long double error = error_in_ulps(mpfr_exp, x, exponential(x));
    if (error > worst) {
      worst = error;
      worst_at = x;
    }
  }
  EXPECT_LE(worst, 0.52L) << "at x = " << static_cast<double>(worst_at);
}

INSTANTIATE_TEST_SUITE_P(
    Mpfr, ExponentialError,
    testing::Values(Spread{"near_zero", -1.0e-3L, 1.0e-3L}, Spread{"unit", -1, 1},
                    Spread{"weights_and_fronts", -800, 50}, Spread{"whole_fast_range", -11350, 11350}),
    [](const testing::TestParamInfo<Spread>& info) { return info.param.name; });

// ln x outside 1/16 of 1 (within it, std::log answers): arguments spread in the exponent or linearly.
struct LogSpread {
  std::string name;
  long double low;
  long double high;
  bool in_exponent;  // x = 10^u, u uniform in [low, high]
};

class LogarithmError : public testing::TestWithParam<LogSpread> {};

TEST_P(LogarithmError, WithinHalfAnUlpAndAFifteenth) {
  const LogSpread& s = GetParam();
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<long double> uniform(s.low, s.high);
  long double worst = 0;
  long double worst_at = 0;
  for (int i = 0; i < 50000; ++i) {
    const long double u = uniform(random);
    const long double x = s.in_exponent ? std::pow(10.0L, u) : u;
    const long double error = error_in_ulps(mpfr_log, x, logarithm(x));
    if (std::fabs(x - 1) >= 0.0625L && error > worst) {
      worst = error;
      worst_at = x;
    }
  }
  EXPECT_LE(worst, 0.57L) << "at x = " << static_cast<double>(worst_at);
}

INSTANTIATE_TEST_SUITE_P(
    Mpfr, LogarithmError,
    testing::Values(LogSpread{"half_to_two", 0.5L, 2, false}, LogSpread{"to_a_hundred", 0, 100, false},
                    LogSpread{"whole_normal_range", -4931, 4931, true}),
    [](const testing::TestParamInfo<LogSpread>& info) { return info.param.name; });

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
