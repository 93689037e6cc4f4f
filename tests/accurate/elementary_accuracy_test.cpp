// The accurate routines' e^x, e^x - 1 and ln x, and the normal tail Φ(-w) and Mills' ratio R(w) = Φ(-w)/φ(w)
// below w = 8 (where they come from R's Taylor table), against MPFR at 192 bits: their errors in units
// of the last place of the exact value, over arguments spread as the routines meet them, and the special
// values of e^x and ln x. Taken as erfc(w/√2)/2 with w/√2 rounded, Φ(-w) had been off by up to 76 ulps
// and R(w) by up to 91 (w²/2 ulps and more, from that rounding and from e^(w²/2)'s argument); from
// erfcl with that rounding taken back, by up to 3.2 and 5.
#include "accurate/exponential.hpp"
#include "accurate/logarithm.hpp"
#include "accurate/normal.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using nct::accurate::detail::exponential;
using nct::accurate::detail::logarithm;

enum class Function { exponential, exponential_minus_one, logarithm, normal_tail, mills_ratio };

// f(x) exactly, into result (192 bits)
void exact_value(Function f, long double x, mpfr_t result) {
  mpfr_set_ld(result, x, MPFR_RNDN);
  if (f == Function::exponential) {
    mpfr_exp(result, result, MPFR_RNDN);
    return;
  }
  if (f == Function::exponential_minus_one) {
    mpfr_expm1(result, result, MPFR_RNDN);
    return;
  }
  if (f == Function::logarithm) {
    mpfr_log(result, result, MPFR_RNDN);
    return;
  }
  mpfr_t scale;
  mpfr_init2(scale, 192);
  mpfr_sqrt_ui(scale, 2, MPFR_RNDN);
  mpfr_div(result, result, scale, MPFR_RNDN);
  mpfr_erfc(result, result, MPFR_RNDN);
  mpfr_div_2ui(result, result, 1, MPFR_RNDN);  // Φ(-x)
  if (f == Function::mills_ratio) {            // · √(2π) e^(x²/2)
    mpfr_set_ld(scale, x, MPFR_RNDN);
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

long double computed_value(Function f, long double x) {
  switch (f) {
    case Function::exponential:
      return exponential(x);
    case Function::exponential_minus_one:
      return nct::accurate::detail::exponential_minus_one(x);
    case Function::logarithm:
      return logarithm(x);
    case Function::normal_tail:
      return nct::accurate::detail::scaled_normal_cdf(-x, 0).factor;
    case Function::mills_ratio:
      break;
  }
  return nct::accurate::detail::mills_ratio(x);
}

// |computed - f(x)| / ulp(f(x)), the ulp of the exact value's binade at a 64-bit significand
long double error_in_ulps(Function f, long double x, long double computed) {
  mpfr_t exact;
  mpfr_t difference;
  mpfr_inits2(192, exact, difference, static_cast<mpfr_ptr>(nullptr));
  exact_value(f, x, exact);
  mpfr_set_ld(difference, computed, MPFR_RNDN);
  mpfr_sub(difference, difference, exact, MPFR_RNDN);
  mpfr_div_2si(difference, difference, mpfr_get_exp(exact) - 64, MPFR_RNDN);  // in units of 2^(e - 64)
  const long double ulps = std::fabs(mpfr_get_ld(difference, MPFR_RNDN));
  mpfr_clears(exact, difference, static_cast<mpfr_ptr>(nullptr));
  return ulps;
}

// `draws` arguments drawn uniformly in [low, high], or x = 10^u with u so drawn; ln x is judged
// outside 1/16 of 1 only (within it, std::log answers).
struct Spread {
  std::string name;
  long double low;
  long double high;
  long double bound;  // ulps
  Function function;
  bool in_exponent;
  int draws = 50000;
};

class ElementaryError : public testing::TestWithParam<Spread> {};

TEST_P(ElementaryError, WithinItsBound) {
  const Spread& s = GetParam();
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<long double> uniform(s.low, s.high);
  long double worst = 0;
  long double worst_at = 0;
  for (int i = 0; i < s.draws; ++i) {
    const long double u = uniform(random);
    const long double x = s.in_exponent ? std::pow(10.0L, u) : u;
    if (s.function == Function::logarithm && std::fabs(x - 1) < 0.0625L) {
      continue;
    }
    const long double error = error_in_ulps(s.function, x, computed_value(s.function, x));
    if (error > worst) {
      worst = error;
      worst_at = x;
    }
  }
  EXPECT_LE(worst, s.bound) << "at x = " << static_cast<double>(worst_at);
}

// e^x within 0.52 ulp, e^x - 1 within 0.57 (glibc's expm1l: 2.35), ln x within 0.57 ulp; R(w) within
// 0.6 ulp, Φ(-w) within that, e^(-w²/2)'s and the last product's rounding (2 ulps; 1.99 measured)
constexpr Function exp = Function::exponential;
constexpr Function expm1 = Function::exponential_minus_one;
constexpr Function log = Function::logarithm;
constexpr Function tail = Function::normal_tail;
constexpr Function mills = Function::mills_ratio;
INSTANTIATE_TEST_SUITE_P(
    Mpfr, ElementaryError,
    testing::Values(Spread{"exp_near_zero", -1.0e-3L, 1.0e-3L, 0.52L, exp, false},
                    Spread{"exp_unit", -1, 1, 0.52L, exp, false},
                    Spread{"exp_weights_and_fronts", -800, 50, 0.52L, exp, false},
                    Spread{"exp_whole_fast_range", -11350, 11350, 0.52L, exp, false},
                    Spread{"expm1_near_zero", -1.0e-3L, 1.0e-3L, 0.52L, expm1, false},
                    Spread{"expm1_quadrature_nodes", -0.5L, 3, 0.57L, expm1, false},
                    Spread{"expm1_far_nodes", 3, 43, 0.52L, expm1, false},
                    Spread{"log_half_to_two", 0.5L, 2, 0.57L, log, false},
                    Spread{"log_to_a_hundred", 0, 100, 0.57L, log, false},
                    Spread{"log_whole_normal_range", -4931, 4931, 0.57L, log, true},
                    Spread{"tail_near_centre", 0, 1, 2.0L, tail, false, 20000},
                    Spread{"tail_to_eight", 1, 8, 2.0L, tail, false, 20000},
                    Spread{"mills_near_centre", 0, 1, 0.6L, mills, false, 20000},
                    Spread{"mills_to_eight", 1, 7.999L, 0.6L, mills, false, 20000}),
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
