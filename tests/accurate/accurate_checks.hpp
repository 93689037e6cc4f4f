// Small helpers shared by the accurate routines' tests.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace nct::testing {

inline constexpr long double pi = 3.14159265358979323846264338327950288L;

inline long double relative_error(long double value, long double expected) {
  return std::fabs(value - expected) / std::fabs(expected);
}

// A named point (t, df, delta), for a method's edge and decline tables.
struct ParameterPoint {
  std::string name;
  long double t, df, delta;
};

// A named point with ln P(T <= t) from the reference.
struct LogTailCase {
  std::string name;
  long double t, df, delta;
  long double log_lower;
};

// The allowance for ln P when P may be off by `relative`: that, plus the rounding of ln P itself.
inline long double log_tail_tolerance(long double log_value, long double relative) {
  return relative + std::fabs(log_value) * LDBL_EPSILON;
}

// Test names from the table's names.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace nct::testing
