// Where the accurate routines' series stop.
#pragma once

namespace nct::accurate::detail {

// A series stops at the first term (or bound on the rest) below this, relative to the sum it joins:
// 2^-70, a 64th of the last bit of the 64-bit significand, so that what is left out stays far below
// the sum's rounding.
inline constexpr long double negligible_term = 8.470329472543003390683225006796419620513916015625e-22L;  // 2^-70

}  // namespace nct::accurate::detail
