// ⌊x⌋ and ⌈x⌉ of long doubles with |x| below 2^62, as longs: lrint (one fistp with -fno-math-errno, in
// any rounding mode) corrected by one, where floor, ceil and a truncating conversion each switch the
// x87 rounding control twice (fldcw). The same values.
#pragma once

#include <cmath>

namespace nct::accurate::detail {

inline long floor_to_long(long double x) {
  const long nearest = std::lrint(x);
  return static_cast<long double>(nearest) > x ? nearest - 1 : nearest;
}

inline long ceil_to_long(long double x) {
  const long nearest = std::lrint(x);
  return static_cast<long double>(nearest) < x ? nearest + 1 : nearest;
}

}  // namespace nct::accurate::detail
