// ln x in long double for the accurate routines' inner steps, as exponential.hpp is for e^x.
//
// Domain: any x; x within 1/16 of 1 (where ln x needs its relative accuracy from ln(1 + (x - 1))), zero,
// negative, subnormal, infinite and NaN x go to std::log.
// Method: table-driven (Tang, "Table-driven implementation of the logarithm function in IEEE
// floating-point arithmetic", ACM TOMS 16, 1990): x = 2^e m, m in [1, 2) in the row [1 + i/128,
// 1 + (i+1)/128) with centre F, ln x = e ln 2 + ln F + ln(1 + u), u = (m - F)/F, |u| <= 2^-8. m - F is
// exact (an integer difference of significands); e ln 2 + ln F is exact in its high parts (multiples
// of 2^-50; scripts/make-accurate-tables.py); ln(1 + u) from its Taylor polynomial to u^8 (the first
// term left out, u^9/9, is below 2.4e-23, and |ln x| >= 0.06).
// Accuracy: within 0.57 ulp of ln x away from 1 (tests/accurate/elementary_accuracy_test.cpp, against
// MPFR; 0.560 at most over 10^6 arguments, where logl is within 0.86 ulp); near 1, that of std::log.
// 17 ns a call against 33 ns for logl.
#pragma once

#include "accurate/extended_layout.hpp"
#include "accurate/logarithm_table.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace nct::accurate::detail {

// Whether logarithm takes x by its table (else by std::log).
inline bool in_logarithm_table_domain(long double x) {
  constexpr long double smallest_normal = 3.36210314311209350626267781732175260e-4932L;
  return x >= smallest_normal && x <= std::numeric_limits<long double>::max() && std::fabs(x - 1) >= 0.0625L;
}

// ln x = high + rest for x in the table's domain: high = e ln 2 + ln F exact, |rest| below 0.004 with its
// rounding some 2^-64 of that, so that the two carry ln x to some 2^-72 of it (where a product with a
// large factor, as (df/2) ln ρ, needs more than ln x rounded).
struct LogarithmParts {
  long double high;
  long double rest;
};

inline LogarithmParts logarithm_parts(long double x) {
  const ExtendedLayout bits = layout_of(x);
  const int e = static_cast<int>(bits.sign_and_exponent) - extended_exponent_bias;
  const std::uint64_t i = (bits.significand >> 56) & 127;
  // (m - F) 2^63, |.| <= 2^55: F 2^63 = 2^63 + (2i + 1) 2^55
  const auto difference =
      static_cast<std::int64_t>(bits.significand - (0x8000000000000000U + ((2 * i + 1) << 55)));
  const LogarithmRow& row = logarithm_rows[i];
  const long double u = static_cast<long double>(difference) * row.scaled_inverse;
  const long double u2 = u * u;
  constexpr long double c3 = 3.33333333333333333333333333333333333e-1L;
  constexpr long double c5 = 2.0e-1L;
  constexpr long double c7 = 1.42857142857142857142857142857142857e-1L;
  // ln(1 + u) = u + u² ((-1/2 + u/3) + u² ((-1/4 + u/5) + u² ((-1/6 + u/7) - u²/8)))
  const long double log1p_u =
      u + u2 * ((-0.5L + u * c3) + u2 * ((-0.25L + u * c5) + u2 * ((u * c7 - 1.66666666666666666666666666666666667e-1L) -
                                                                     0.125L * u2)));
  const auto e_value = static_cast<long double>(e);
  const long double high = e_value * logarithm_ln2_high + row.log_high;  // exact
  return {high, (e_value * logarithm_ln2_low + row.log_low) + log1p_u};
}

inline long double logarithm(long double x) {
  if (!in_logarithm_table_domain(x)) {
    return std::log(x);
  }
  const LogarithmParts parts = logarithm_parts(x);
  return parts.high + parts.rest;
}

}  // namespace nct::accurate::detail
