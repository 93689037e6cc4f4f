// e^x in long double for the accurate routines' inner steps: 17 ns a call against 52 ns for the C
// library's expl, which carries extra precision for every argument (`build/bench/nct_elementary_benchmark
// --benchmark_filter=exp`).
//
// Domain: any x; NaN, ±infinity and |x| > fast_exponential_limit, where the result overflows or lies
// near or below the smallest normal long double, go to std::exp.
// Method: table-driven (Tang, "Table-driven implementation of the exponential function in IEEE
// floating-point arithmetic", ACM TOMS 15, 1989): x = (64 m + j) ln 2 / 64 + r with |r| <= ln 2 / 128
// (ln 2 / 64 in two parts, the first with 44 bits so that n ln 2 / 64 is exact for |n| < 2^20), and
// e^x = 2^m 2^(j/64) (1 + expm1 r) with 2^(j/64) to 128 bits from the table
// (scripts/make-accurate-tables.py) and expm1 r from its Taylor polynomial to r^7 (the first term
// left out, r^8/8!, is below 1.9e-23).
// Accuracy: within 0.52 ulp of e^x (tests/accurate/elementary_accuracy_test.cpp, against MPFR; 0.511 at most
// over 10^6 arguments), where expl is within 1.13 ulp on the same arguments.
#pragma once

#include "accurate/exponential_table.hpp"
#include "accurate/extended_layout.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace nct::accurate::detail {

// Beyond this |x| the scaling 2^m could leave the normal range.
inline constexpr long double fast_exponential_limit = 11350;

// 1/k!, k = 0..23: the Taylor coefficients of e^x, for the polynomials here and the chi density's
// e^y - 1 - y (integrals.cpp).
inline constexpr std::array<long double, 24> inverse_factorials{
    1.0L,
    1.0L,
    5.0e-1L,
    1.66666666666666666666666666666666667e-1L,
    4.16666666666666666666666666666666667e-2L,
    8.33333333333333333333333333333333333e-3L,
    1.38888888888888888888888888888888889e-3L,
    1.98412698412698412698412698412698413e-4L,
    2.48015873015873015873015873015873016e-5L,
    2.75573192239858906525573192239858907e-6L,
    2.75573192239858906525573192239858907e-7L,
    2.50521083854417187750521083854417188e-8L,
    2.08767569878680989792100903212014323e-9L,
    1.60590438368216145993923771701549479e-10L,
    1.14707455977297247138516979786821057e-11L,
    7.64716373181981647590113198578807044e-13L,
    4.77947733238738529743820749111754403e-14L,
    2.81145725434552076319894558301032002e-15L,
    1.56192069685862264622163643500573334e-16L,
    8.22063524662432971695598123687228075e-18L,
    4.11031762331216485847799061843614038e-19L,
    1.95729410633912612308475743735054304e-20L,
    8.89679139245057328674889744250246834e-22L,
    3.86817017063068403771691193152281232e-23L,
};

// x = (64 m + j) ln 2 / 64 + r: 2^m as a long double, 2^(j/64) from the table and expm1 r, for any
// |x| <= fast_exponential_limit.
struct ReducedExponent {
  long double power_of_two;
  const PowerOfTwoRoot* root;
  long double expm1;  // expm1 r
};

inline ReducedExponent reduced_exponent(long double x) {
  const long n = std::lrint(x * exponential_inverse_step);  // |n| < 2^20
  const auto n_value = static_cast<long double>(n);
  const long double r = (x - n_value * exponential_step_high) - n_value * exponential_step_low;
  constexpr long double c3 = inverse_factorials[3];
  constexpr long double c4 = inverse_factorials[4];
  constexpr long double c5 = inverse_factorials[5];
  constexpr long double c6 = inverse_factorials[6];
  constexpr long double c7 = inverse_factorials[7];
  const long double r2 = r * r;
  // expm1 r = r + r² ((1/2 + r/6) + r² ((1/24 + r/120) + r² (1/720 + r/5040))): short dependent chains
  const long double expm1 = r + r2 * ((0.5L + r * c3) + r2 * ((c4 + r * c5) + r2 * (c6 + r * c7)));
  // 2^m as a long double: significand 1, biased exponent m + 16383 (m within ±16375 here)
  const long double power_of_two =
      from_layout({0x8000000000000000U, static_cast<std::uint16_t>((n >> 6) + extended_exponent_bias)});
  return {power_of_two, &powers_of_two_sixty_fourths[static_cast<std::size_t>(n & 63)], expm1};
}

inline long double exponential(long double x) {
  if (!(std::fabs(x) <= fast_exponential_limit)) {
    return std::exp(x);
  }
  const ReducedExponent e = reduced_exponent(x);
  const long double scaled = e.root->high + (e.root->high * e.expm1 + e.root->low);
  return scaled * e.power_of_two;
}

// e^x - 1 for the quadratures' nodes. For |x| < 1/8 its Taylor polynomial to x^12 (the first term left
// out below 2^-68 of the value), where the table's 2^(j/64) - 1 and r would partly cancel; up to x = 43
// (m <= 61) 2^m 2^(j/64) - 1 + 2^m (2^(j/64) expm1 r + low) with the first difference exact: 2^m 2^(j/64)
// is within a factor 2 of 1 for m = -1 and 0 (Sterbenz), and 1 a multiple of its last place below
// 2^(m+1) for m from 1 to 63. Domain: x >= -1/2; from 43 on, and NaN, std::expm1.
// Accuracy: within 0.56 ulp, where glibc's expm1l is within 2.35 on the same arguments (and biased,
// by -0.07 ulp on average near 0) (tests/accurate/elementary_accuracy_test.cpp); 20 ns a call against
// 61 ns for expm1l (build/bench/nct_elementary_benchmark --benchmark_filter=exp).
inline long double exponential_minus_one(long double x) {
  constexpr long double fast_limit = 43;
  if (!(x >= -0.5L && x <= fast_limit)) {
    return std::expm1(x);
  }
  if (std::fabs(x) < 0.125L) {
    long double series = inverse_factorials[12];
    for (std::size_t k = 12; k-- > 3;) {
      series = series * x + inverse_factorials[k];
    }
    return x + x * x * (0.5L + x * series);
  }
  const ReducedExponent e = reduced_exponent(x);
  const long double lead = e.root->high * e.power_of_two - 1;
  return lead + (e.root->high * e.expm1 + e.root->low) * e.power_of_two;
}

}  // namespace nct::accurate::detail
