// Small helpers shared by the accurate routines' tests.
#pragma once

#include <cmath>

namespace nct::test {

inline constexpr long double pi = 3.14159265358979323846264338327950288L;

inline long double relative_error(long double value, long double expected) {
  return std::fabs(value - expected) / std::fabs(expected);
}

}  // namespace nct::test
