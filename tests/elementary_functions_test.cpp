// The platform's e^x, ln x and x^y: correctly rounded (bit for bit MPFR's round-to-nearest result) on
// random arguments over the whole range and on arguments whose exact value lies next to, or on, a
// rounding boundary; the C library's special values and fault flags for the special arguments.
#include "platform/elementary_functions.hpp"
#include "support/mpfr_reference.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using nct::testing::Elementary;

constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double quiet_nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double largest = std::numeric_limits<long double>::max();
constexpr long double smallest_subnormal = std::numeric_limits<long double>::denorm_min();

// The full sweep (10^7 arguments) is the test elementary_functions_sweep; this is its quick sample.
TEST(ElementaryFunctions, AgreeWithMpfrOnRandomArguments) {
  for (const Elementary f : {Elementary::exp, Elementary::ln, Elementary::power}) {
    std::string report;
    EXPECT_EQ(nct::testing::count_misroundings(f, 60000, 20261215, report), 0) << report;
  }
}

struct HardCase {
  const char* name;
  Elementary f;
  long double x;
  long double y;
};

// Arguments whose exact result lies within far less than the 128-bit evaluation's error of a point
// halfway between two extended reals (or exactly on one, for x^y): the first evaluation cannot decide
// and the later ones must.
const std::vector<HardCase> hard_cases = {
    // e^x = 1 + x + x^2/2: just above the halfway point 1 + 2^-64, then below 1 - 2^-65 by x^2/2.
    {"exp_of_2_to_minus_64", Elementary::exp, 0x1p-64L, 0},
    {"exp_of_minus_2_to_minus_65", Elementary::exp, -0x1p-65L, 0},
    {"exp_of_2_to_minus_64_next_up", Elementary::exp, 0x1.0000000000000002p-64L, 0},
    {"exp_of_minus_2_to_minus_65_next_down", Elementary::exp, -0x1.0000000000000002p-65L, 0},
    {"exp_of_2_to_minus_63", Elementary::exp, 0x1p-63L, 0},
    {"exp_of_3_times_2_to_minus_66", Elementary::exp, 0x3p-66L, 0},
    // e^x next to the overflow threshold and in the subnormal range.
    {"exp_largest_finite", Elementary::exp, 0xb17217f7d1cf79abp-50L, 0},
    {"exp_first_overflow", Elementary::exp, 0xb17217f7d1cf79acp-50L, 0},
    {"exp_half_the_smallest_subnormal_below", Elementary::exp, -0xb21dfe7f09e2baaap-50L, 0},
    {"exp_half_the_smallest_subnormal_above", Elementary::exp, -0xb21dfe7f09e2baa9p-50L, 0},
    {"exp_subnormal", Elementary::exp, -11390.25L, 0},
    // ln next to 1, where ln x = z - z^2/2 lies next to a halfway point of its own binade.
    {"ln_of_1_plus_2_to_minus_63", Elementary::ln, 1 + 0x1p-63L, 0},
    {"ln_of_1_minus_2_to_minus_64", Elementary::ln, 1 - 0x1p-64L, 0},
    {"ln_of_1_plus_3_times_2_to_minus_63", Elementary::ln, 1 + 0x3p-63L, 0},
    {"ln_of_smallest_subnormal", Elementary::ln, smallest_subnormal, 0},
    {"ln_of_largest", Elementary::ln, largest, 0},
    // x^y exactly halfway between two extended reals: (2^32 + 1)^2 = 2^64 + 2^33 + 1 needs 65 bits,
    // 2647229^3 (of the square 2647229^2 to the power 3/2) too, 2^-16446 is half the smallest
    // subnormal, 27 * 2^-16446 is 13.5 of its units; ties to even.
    {"power_square_on_a_halfway_point", Elementary::power, 4294967297.0L, 2},
    {"power_three_halves_on_a_halfway_point", Elementary::power, 7007821378441.0L, 1.5L},
    {"power_half_the_smallest_subnormal", Elementary::power, 2, -16446},
    {"power_half_the_smallest_subnormal_from_a_root", Elementary::power, 4, -8223},
    {"power_subnormal_halfway", Elementary::power, 0x3p-5482L, 3},
    {"power_negative_base_halfway", Elementary::power, -4294967297.0L, 3},
    // x^y exact: powers of two, and a square root that is exact.
    {"power_exact_power_of_two", Elementary::power, 0.5L, -16383},
    {"power_exact_root", Elementary::power, 0x1.44p+400L, 0.5L},
    {"power_exact_subnormal", Elementary::power, 0x1p-100L, 164},
    // x^y next to 1 with a large exponent, and next to overflow.
    {"power_next_to_one", Elementary::power, 1 - 0x1p-64L, 0x1p63L},
    {"power_next_to_overflow", Elementary::power, 2, 16383.9999999999999991L},
};

class HardCases : public ::testing::TestWithParam<HardCase> {};

TEST_P(HardCases, AreRoundedAsMpfrRoundsThem) {
  const HardCase& c = GetParam();
  const long double ours = nct::testing::platform_value(c.f, c.x, c.y);
  const long double reference = nct::testing::mpfr_reference(c.f, c.x, c.y);
  EXPECT_TRUE(nct::testing::same_bits(ours, reference)) << std::hexfloat << ours << " vs MPFR " << reference;
}

INSTANTIATE_TEST_SUITE_P(NextToHalfwayPoints, HardCases, ::testing::ValuesIn(hard_cases),
                         [](const ::testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

TEST(ElementaryFunctions, HalfwayPowersRoundToEven) {
  EXPECT_EQ(nct::platform::power(4294967297.0L, 2), 18446744082299486208.0L);  // 2^64 + 2^33
  EXPECT_EQ(nct::platform::power(2, -16446), 0.0L);
  EXPECT_EQ(nct::platform::power(0x3p-5482L, 3), 14 * smallest_subnormal);
  EXPECT_EQ(nct::platform::power(2, -16445), smallest_subnormal);
}

// The values and fault flags of the C library's expl, logl and powl on their special arguments.
struct SpecialCase {
  const char* name;
  Elementary f;
  long double x;
  long double y;
};

long double c_library_value(Elementary f, long double x, long double y) {
  switch (f) {
    case Elementary::exp:
      return expl(x);
    case Elementary::ln:
      return logl(x);
    case Elementary::power:
      break;
  }
  return powl(x, y);
}

constexpr int fault_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

const std::vector<SpecialCase> special_cases = {
    {"exp_nan", Elementary::exp, quiet_nan, 0},
    {"exp_plus_infinity", Elementary::exp, infinity, 0},
    {"exp_minus_infinity", Elementary::exp, -infinity, 0},
    {"exp_zero", Elementary::exp, 0, 0},
    {"exp_minus_zero", Elementary::exp, -0.0L, 0},
    {"exp_overflow", Elementary::exp, 11357, 0},
    {"exp_overflow_far", Elementary::exp, 1e300L, 0},
    {"exp_underflow", Elementary::exp, -11500, 0},
    {"exp_underflow_far", Elementary::exp, -1e300L, 0},
    {"exp_subnormal_result", Elementary::exp, -11380, 0},
    {"ln_nan", Elementary::ln, quiet_nan, 0},
    {"ln_zero", Elementary::ln, 0, 0},
    {"ln_minus_zero", Elementary::ln, -0.0L, 0},
    {"ln_negative", Elementary::ln, -1, 0},
    {"ln_minus_infinity", Elementary::ln, -infinity, 0},
    {"ln_plus_infinity", Elementary::ln, infinity, 0},
    {"ln_one", Elementary::ln, 1, 0},
    {"power_zero_exponent_of_nan", Elementary::power, quiet_nan, 0},
    {"power_one_to_nan", Elementary::power, 1, quiet_nan},
    {"power_nan_base", Elementary::power, quiet_nan, 2},
    {"power_nan_exponent", Elementary::power, 2, quiet_nan},
    {"power_zero_to_positive", Elementary::power, 0, 2.5L},
    {"power_zero_to_odd", Elementary::power, 0, 3},
    {"power_minus_zero_to_odd", Elementary::power, -0.0L, 3},
    {"power_minus_zero_to_even", Elementary::power, -0.0L, 4},
    {"power_zero_to_negative", Elementary::power, 0, -2.5L},
    {"power_minus_zero_to_negative_odd", Elementary::power, -0.0L, -3},
    {"power_minus_zero_to_negative_even", Elementary::power, -0.0L, -4},
    {"power_zero_to_minus_infinity", Elementary::power, 0, -infinity},
    {"power_zero_to_plus_infinity", Elementary::power, 0, infinity},
    {"power_minus_one_to_infinity", Elementary::power, -1, infinity},
    {"power_half_to_minus_infinity", Elementary::power, 0.5L, -infinity},
    {"power_half_to_plus_infinity", Elementary::power, 0.5L, infinity},
    {"power_two_to_minus_infinity", Elementary::power, 2, -infinity},
    {"power_two_to_plus_infinity", Elementary::power, 2, infinity},
    {"power_plus_infinity_to_negative", Elementary::power, infinity, -2},
    {"power_plus_infinity_to_positive", Elementary::power, infinity, 0.5L},
    {"power_minus_infinity_to_odd", Elementary::power, -infinity, 3},
    {"power_minus_infinity_to_negative_odd", Elementary::power, -infinity, -3},
    {"power_minus_infinity_to_even", Elementary::power, -infinity, 2},
    {"power_negative_to_fraction", Elementary::power, -2, 0.5L},
    {"power_negative_to_odd", Elementary::power, -2, 3},
    {"power_overflow", Elementary::power, 10, 5000},
    {"power_negative_overflow", Elementary::power, -10, 5001},
    {"power_far_overflow", Elementary::power, largest, 2},
    {"power_underflow", Elementary::power, 10, -5000},
    {"power_far_underflow", Elementary::power, 0.5L, 1e30L},
    {"power_huge_exponent_next_to_one", Elementary::power, 1 + 0x1p-63L, 1e30L},
};

class SpecialArguments : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialArguments, GiveTheCLibrarysValueAndFaultFlags) {
  const SpecialCase& c = GetParam();
  std::feclearexcept(FE_ALL_EXCEPT);
  const long double expected = c_library_value(c.f, c.x, c.y);
  const int expected_flags = std::fetestexcept(fault_flags);
  std::feclearexcept(FE_ALL_EXCEPT);
  const long double ours = nct::testing::platform_value(c.f, c.x, c.y);
  const int our_flags = std::fetestexcept(fault_flags);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(nct::testing::same_bits(ours, expected)) << std::hexfloat << ours << " vs " << expected;
  EXPECT_EQ(std::signbit(ours), std::signbit(expected));
  EXPECT_EQ(our_flags, expected_flags);
}

INSTANTIATE_TEST_SUITE_P(CLibrary, SpecialArguments, ::testing::ValuesIn(special_cases),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ElementaryFunctions, RaiseNoFaultFlagOnOrdinaryArguments) {
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double sink = nct::platform::exp(-700.25L) + nct::platform::ln(0.3L) +
                              nct::platform::power(0.75L, 12.5L) + nct::platform::exp(-11395) +
                              nct::platform::power(1e-3000L, 5);
  static_cast<void>(sink);
  EXPECT_EQ(std::fetestexcept(fault_flags), 0);
}

}  // namespace
