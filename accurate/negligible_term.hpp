// Where the accurate routines' series stop.
#pragma once

#include <cmath>

namespace nct::accurate::detail {

// A series stops at the first term (or bound on the rest) below this, relative to the sum it joins:
// 2^-70, a 64th of the last bit of the 64-bit significand, so that what is left out stays far below
// the sum's rounding.
inline constexpr long double negligible_term = 8.470329472543003390683225006796419620513916015625e-22L;  // 2^-70

// Whether a series whose terms may pass near zero has settled: this term and the one before it both at
// most negligible_term of the sum.
inline bool two_terms_negligible(long double term, long double previous_term, long double sum) {
  const long double bound = negligible_term * std::fabs(sum);
  return std::fabs(term) <= bound && std::fabs(previous_term) <= bound;
}

}  // namespace nct::accurate::detail
