/*
 * Checks the conversions between long double and text in both directions: reading typed numbers,
 * writing them in general format with fifteen or a chosen number of digits, and writing them with
 * a fixed number of decimals. Tables of cases pin the accepted shapes, the switch between plain
 * and scientific notation, and the edges of the range. Loops over seeded random values then
 * compare with snprintf and strtold, reducing both texts to digits and exponent first so that
 * differences of notation do not count. The last test sends values through text and back.
 */
#include "platform/number_text.hpp"

#include "support/case_name.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using nct::platform::format_fixed;
using nct::platform::number_to_text;
using nct::platform::text_to_number;

struct ParseCase {
  std::string text;
  std::string separator;
  std::optional<long double> expected;  // nothing: the conversion fails
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << "\" sep \"" << c.separator << '"'; }

// GoogleTest allows only letters, digits and underscores in these names and rejects duplicates, so
// text and separator pass through name_fragment. Rows that differ only in spaces, such as "3.0"
// and "  3.0  ", still need different names.
std::string parse_case_name(const ::testing::TestParamInfo<ParseCase>& info) {
  return nct::testing::case_name({{"text", nct::testing::name_fragment(info.param.text)},
                                  {"sep", nct::testing::name_fragment(info.param.separator)}});
}

class TextToNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextToNumber, AcceptsExactlyTheTypedShape) {
  const ParseCase& c = GetParam();
  const auto value = text_to_number(c.text, c.separator);
  // A wrong accept or reject ends the test here, before either optional is dereferenced.
  ASSERT_EQ(value.has_value(), c.expected.has_value());
  if (c.expected) {
    EXPECT_EQ(*value, *c.expected);
    // Needed besides the equality, because -0.0 == 0.0: only the sign bit shows that "-0" and
    // "-1e-2147483648" keep their minus.
    EXPECT_EQ(std::signbit(*value), std::signbit(*c.expected));
  }
}

const std::optional<long double> fails;

// A number needs at least one digit, on either side of the separator, and an exponent mark needs a
// whole number after it. Results too small for the format become a zero with the text's sign,
// while results too large fail: 1e-5000 gives 0, 1e5000 gives nothing. 1e-4950 still fits as a
// denormal, and -1.2e4933 is about ten times past the largest value. Hexadecimal, inf and nan fail
// although strtold would take them, so the text cannot simply be handed to it.
INSTANTIATE_TEST_SUITE_P(
    FullStop, TextToNumber,
    ::testing::Values(ParseCase{"3.0", ".", 3}, ParseCase{"  3.0  ", ".", 3}, ParseCase{"+2", ".", 2},
                      ParseCase{"-2.5", ".", -2.5L}, ParseCase{"-0", ".", -0.0L}, ParseCase{".5", ".", 0.5L},
                      ParseCase{"5.", ".", 5}, ParseCase{"1e3", ".", 1000}, ParseCase{"1E+3", ".", 1000},
                      ParseCase{"2.5e-1", ".", 0.25L}, ParseCase{"0.1", ".", 0.1L},
                      ParseCase{"1e4932", ".", 1e4932L}, ParseCase{"1e-4950", ".", 1e-4950L},
                      ParseCase{"1e-5000", ".", 0}, ParseCase{"00012", ".", 12},
                      // Exponents at and beyond the int range (-2147483648 once indexed a table with its
                      // absolute value, which an int does not hold).
                      ParseCase{"1e-2147483648", ".", 0}, ParseCase{"-1e-2147483648", ".", -0.0L},
                      ParseCase{"5e-99999999999", ".", 0}, ParseCase{"1e99999999999", ".", fails},
                      ParseCase{"1e5000", ".", fails}, ParseCase{"-1.2e4933", ".", fails},
                      ParseCase{"", ".", fails}, ParseCase{"   ", ".", fails}, ParseCase{"abc", ".", fails},
                      ParseCase{"1,5", ".", fails}, ParseCase{"1.2.3", ".", fails},
                      ParseCase{"1 000", ".", fails}, ParseCase{"1,000.5", ".", fails},
                      ParseCase{".", ".", fails}, ParseCase{"-", ".", fails}, ParseCase{"+-1", ".", fails},
                      ParseCase{"1e", ".", fails}, ParseCase{"e5", ".", fails}, ParseCase{"1e+", ".", fails},
                      ParseCase{"1e2.5", ".", fails}, ParseCase{"0x10", ".", fails},
                      ParseCase{"inf", ".", fails}, ParseCase{"nan", ".", fails},
                      ParseCase{"３", ".", fails}),
    parse_case_name);

// Tab, line feed, carriage return, no-break space and ideographic space (UTF-8) count as spaces around a
// number, in any mix and number; inside it, or alone, they fail as a space does.
INSTANTIATE_TEST_SUITE_P(
    Blanks, TextToNumber,
    ::testing::Values(ParseCase{"\t3", ".", 3}, ParseCase{"3\n", ".", 3}, ParseCase{"3.0\r\n", ".", 3},
                      ParseCase{"\r-2.5\t", ".", -2.5L}, ParseCase{"\xC2\xA0" "1e3", ".", 1000},
                      ParseCase{"1e3" "\xC2\xA0", ".", 1000}, ParseCase{"\xE3\x80\x80" "7\xE3\x80\x80", ".", 7},
                      ParseCase{" \t\xE3\x80\x80\xC2\xA0 +4 \r\n\t ", ".", 4},
                      ParseCase{"\n1,5\n", ",", 1.5L}, ParseCase{"3\t0", ".", fails}, ParseCase{"3.\n0", ".", fails},
                      ParseCase{"-\xC2\xA0" "2", ".", fails}, ParseCase{"1e\xE3\x80\x80" "3", ".", fails},
                      ParseCase{"1\xE3\x80\x80" "000", ".", fails}, ParseCase{"\t\r\n", ".", fails},
                      ParseCase{"\xC2\xA0\xE3\x80\x80", ".", fails},
                      // A lone byte of a blank's encoding is no blank.
                      ParseCase{"3\xA0", ".", fails}, ParseCase{"\xC2" "3", ".", fails},
                      ParseCase{"3\xE3\x80", ".", fails},
                      // Other invisible characters stay errors: vertical tab, form feed, zero-width space.
                      ParseCase{"3\v", ".", fails}, ParseCase{"\f3", ".", fails},
                      ParseCase{"\xE2\x80\x8B" "3", ".", fails}),
    parse_case_name);

// The separator replaces the full stop instead of joining it, so "1.5" fails here just as "1,5"
// fails in the table for the full stop.
INSTANTIATE_TEST_SUITE_P(Comma, TextToNumber,
                         ::testing::Values(ParseCase{"1,5", ",", 1.5L}, ParseCase{" -2,25e1 ", ",", -22.5L},
                                           ParseCase{"1.5", ",", fails}, ParseCase{"1,5,0", ",", fails}),
    parse_case_name);

// The compiler's own conversion of the same literal is the reference. The second text has 36
// digits, far more than a 64-bit integer holds, so the reader must cope with digits beyond that
// without losing the correct rounding.
TEST(TextToNumber, RoundsToTheNearestExtendedValue) {
  EXPECT_EQ(*text_to_number("0.1", "."), 0.1L);
  EXPECT_EQ(*text_to_number("3.14159265358979323846264338327950288", "."),
            3.14159265358979323846264338327950288L);
}

TEST(TextToNumber, LeavesNoFaultFlagBehind) {
  // Flags stay set until cleared, so one raised by earlier code would otherwise be blamed on these
  // calls. FE_ALL_EXCEPT includes inexact and underflow, so even the successful 1e-99999, which
  // becomes zero, must leave nothing.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_FALSE(text_to_number("1e99999", ".").has_value());
  EXPECT_FALSE(text_to_number("-1e99999", ".").has_value());
  EXPECT_TRUE(text_to_number("1e-99999", ".").has_value());
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

// Shared by the tables for number_to_text and format_fixed; the width, decimals and digit count
// are fixed in the tests, not in the rows.
struct FormatCase {
  long double value;
  std::string separator;
  std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

// Built from value and separator only, so one table cannot hold the same pair twice, and 0 and
// -0.0 must come out as different names.
std::string format_case_name(const ::testing::TestParamInfo<FormatCase>& info) {
  return nct::testing::case_name({{"value", nct::testing::name_fragment(info.param.value)},
                                  {"sep", nct::testing::name_fragment(info.param.separator)}});
}

class NumberToText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberToText, GeneralFormatWithFifteenDigits) {
  EXPECT_EQ(number_to_text(GetParam().value, GetParam().separator), GetParam().expected);
}

constexpr long double infinity = std::numeric_limits<long double>::infinity();

// Plain notation runs from 0.0001 up to but not including 1E15; outside it the exponent is written
// without a plus sign or padding. The choice follows the rounded value: 9999999999999999 has
// sixteen digits, rounds at fifteen to 1E16 and is written so. Trailing zeros are dropped, and
// minus zero loses its sign, though minus infinity keeps it.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberToText,
    ::testing::Values(
        FormatCase{0.47276290990122699L, ".", "0.472762909901227"}, FormatCase{0.75L, ".", "0.75"},
        FormatCase{0, ".", "0"}, FormatCase{-0.0L, ".", "0"}, FormatCase{101, ".", "101"},
        FormatCase{1, ".", "1"}, FormatCase{-2.5L, ".", "-2.5"}, FormatCase{0.0001L, ".", "0.0001"},
        FormatCase{0.00012345L, ".", "0.00012345"}, FormatCase{0.000099999L, ".", "9.9999E-5"},
        FormatCase{1.5e-7L, ".", "1.5E-7"}, FormatCase{1e-5L, ".", "1E-5"},
        FormatCase{-3.19585283911754e-6L, ".", "-3.19585283911754E-6"},
        FormatCase{123456789012345.0L, ".", "123456789012345"},
        FormatCase{999999999999999.0L, ".", "999999999999999"}, FormatCase{1e15L, ".", "1E15"},
        FormatCase{9999999999999999.0L, ".", "1E16"}, FormatCase{0.99999999999999999L, ".", "1"},
        FormatCase{1.23456789012345678L, ".", "1.23456789012346"},
        FormatCase{1e4932L, ".", "1E4932"}, FormatCase{std::numeric_limits<long double>::denorm_min(), ".", "3.64519953188247E-4951"},
        FormatCase{1234.5L, ",", "1234,5"}, FormatCase{2.5e-7L, ",", "2,5E-7"},
        FormatCase{infinity, ".", "INF"}, FormatCase{-infinity, ".", "-INF"},
        FormatCase{std::numeric_limits<long double>::quiet_NaN(), ".", "NAN"}),
    format_case_name);

// Rows carry their own name because several share one value and separator and differ only in
// digits, which format_case_name would turn into duplicates.
struct DigitsCase {
  std::string name;
  long double value;
  int digits;
  std::string separator;
  std::string expected;
};

void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.name; }

class NumberToTextDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(NumberToTextDigits, GeneralFormatWithTheGivenDigits) {
  EXPECT_EQ(number_to_text(GetParam().value, GetParam().digits, GetParam().separator), GetParam().expected);
}

constexpr long double denorm_min = std::numeric_limits<long double>::denorm_min();

// The limit for plain notation stays at 1E15 whatever the digit count. With 17 digits,
// 123456789012345.678 keeps two decimals and stays plain, while 999999999999999.99988 carries to
// 1000000000000000.00 and becomes 1E15. Zeros produced by rounding are dropped as well:
// -27548.23867295358991 rounds to -27548.238672953590 and is shown without the last 0. The digit
// count is a maximum, so 0.00006103515625 shows its ten exact digits even when 21 are asked for.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberToTextDigits,
    ::testing::Values(
        DigitsCase{"Seventeen", 0.47276290990071761508L, 17, ".", "0.47276290990071762"},
        DigitsCase{"Five", 0.47276290990071761508L, 5, ".", "0.47276"},
        DigitsCase{"One", 0.47276290990071761508L, 1, ".", "0.5"},
        DigitsCase{"FifteenAsTheDefault", 0.47276290990071761508L, 15, ".", "0.472762909900718"},
        DigitsCase{"SmallTail", 2.0052989652543790627e-50L, 17, ".", "2.0052989652543791E-50"},
        DigitsCase{"LogOfAFarTail", -27548.23867295358991L, 17, ".", "-27548.23867295359"},
        DigitsCase{"ExactBinaryFractionPlain", 0.0009765625L, 17, ".", "0.0009765625"},
        DigitsCase{"ExactBinaryFractionScientific", 0.00006103515625L, 21, ".", "6.103515625E-5"},
        DigitsCase{"CarryIntoScientific", 999999999999999.99988L, 17, ".", "1E15"},
        DigitsCase{"PlainBelowTheLimit", 123456789012345.678L, 17, ".", "123456789012345.68"},
        DigitsCase{"SmallestDenormal", denorm_min, 21, ".", "3.64519953188247460253E-4951"},
        DigitsCase{"SmallestDenormalSeventeen", denorm_min, 17, ".", "3.6451995318824746E-4951"},
        DigitsCase{"Largest", std::numeric_limits<long double>::max(), 21, ".", "1.18973149535723176502E4932"},
        DigitsCase{"Comma", 1234.5L, 17, ",", "1234,5"}, DigitsCase{"CommaScientific", -2.5e-7L, 17, ",", "-2,5E-7"}),
    [](const ::testing::TestParamInfo<DigitsCase>& info) { return info.param.name; });

class FormatFixed : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFixed, EightWideThreeDecimals) {
  EXPECT_EQ(format_fixed(GetParam().value, 8, 3, GetParam().separator), GetParam().expected);
}

// The width pads on the left and never cuts: -1234567.500 takes twelve characters. Minus zero
// shows no sign, but -0.5 keeps its own.
INSTANTIATE_TEST_SUITE_P(Texts, FormatFixed,
                         ::testing::Values(FormatCase{0, ".", "   0.000"}, FormatCase{-0.0L, ".", "   0.000"},
                                           FormatCase{-1, ".", "  -1.000"}, FormatCase{12.3456L, ".", "  12.346"},
                                           FormatCase{-1234567.5L, ".", "-1234567.500"},
                                           FormatCase{-0.5L, ",", "  -0,500"}),
    format_case_name);

}  // namespace

namespace {

// The significant digits (trailing zeros dropped) and decimal exponent that a general-format text shows.
std::pair<std::string, int> digits_and_exponent(const std::string& text) {
  std::string digits;
  int exponent = 0;
  const auto mark = text.find('E');
  // Without an E, mark is npos and substr takes the whole text.
  const std::string mantissa = text.substr(0, mark);
  const auto point = mantissa.find('.');
  int integer_digits = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] >= '0' && mantissa[i] <= '9') {
      digits.push_back(mantissa[i]);
      // Counts the digits before the point, leading zeros included; without a point every digit
      // counts.
      integer_digits += (point == std::string::npos || i < point) ? 1 : 0;
    }
  }
  // The text must show a digit other than zero: for a zero, leading would be npos and the substr
  // after it would throw. The random values passed in are all above zero.
  const auto leading = digits.find_first_not_of('0');
  // For "0.00012345" the digits are 000012345, with one before the point and four leading zeros,
  // so the exponent is 1 - 1 - 4 = -4. For "120" it is 3 - 1 - 0 = 2.
  exponent = integer_digits - 1 - static_cast<int>(leading);
  digits = digits.substr(leading);
  // Makes "120" and "1.20000000000000E+02" agree, both as 12 with exponent 2.
  digits.erase(digits.find_last_not_of('0') + 1);
  // A scientific mantissa has one nonzero digit before its point, so the exponent counted so far
  // is 0 and the written one can replace it. stoi reads "-05" and "-5" alike, which hides the C
  // library's padding.
  if (mark != std::string::npos) {
    exponent = std::stoi(text.substr(mark + 1));
  }
  return {digits, exponent};
}

TEST(NumberToText, AgreesWithTheCLibraryRoundingOnRandomValues) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    // Setting the top bit gives a full 64-bit significand, and the exponent runs from -148 to -9.
    // The values therefore lie between 2^-85 and 2^55, about 2.6e-26 to 3.6e16, which crosses both
    // limits of plain notation.
    const long double magnitude =
        std::ldexp(static_cast<long double>(random() | (1ULL << 63)), static_cast<int>(random() % 140) - 64 - 84);
    std::array<char, 64> reference{};
    // One digit before the point and fourteen after it make the fifteen significant digits of
    // number_to_text's default.
    std::snprintf(reference.data(), reference.size(), "%.14Le", magnitude);
    // digits_and_exponent looks for a capital E, and %Le writes a small one.
    const auto expected = digits_and_exponent(std::string(reference.data()).replace(
        std::string(reference.data()).find('e'), 1, "E"));
    ASSERT_EQ(digits_and_exponent(number_to_text(magnitude, ".")), expected) << reference.data();
  }
}

// These halves are exact in a 64-bit significand, so they are true ties: 345.5 goes up to the even
// 346, 344.5 down to the even 344. In the last one the odd 9 goes up and the carry runs through
// all fifteen digits into scientific notation.
TEST(NumberToText, RoundsExactTiesToEven) {
  EXPECT_EQ(number_to_text(123456789012345.5L, "."), "123456789012346");
  EXPECT_EQ(number_to_text(123456789012344.5L, "."), "123456789012344");
  EXPECT_EQ(number_to_text(999999999999999.5L, "."), "1E15");
}

TEST(TextToNumber, AgreesWithTheCLibraryOnRandomShortTexts) {
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 200000; ++i) {
    // One to nineteen digits, possibly with leading zeros; nineteen nines still fit an unsigned
    // 64-bit integer.
    const int digit_count = 1 + static_cast<int>(random() % 19);
    std::string text = std::to_string(random() % 10);
    for (int d = 1; d < digit_count; ++d) {
      text.push_back(static_cast<char>('0' + random() % 10));
    }
    // The point may land at either end, so shapes like ".5" and "5." are covered too.
    text.insert(static_cast<std::size_t>(random() % (text.size() + 1)), ".");
    text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    const long double expected = std::strtold(text.c_str(), nullptr);
    // An empty optional is unequal to any number, so a rejected text fails here as well.
    ASSERT_EQ(text_to_number(text, "."), expected) << text;
  }
}

// A value with a random 64-bit significand anywhere in the long double range, denormals included.
long double random_magnitude(std::mt19937_64& random) {
  // The exponent runs from -16508 to 16320. At the low end the value is at least 2^63 * 2^-16508 =
  // 2^-16445, the smallest denormal, so it is never zero; at the high end it stays below 2^64 *
  // 2^16320 = 2^16384, so it never overflows. Both ends depend on the 63 taken off for the
  // significand's own size.
  const int exponent = static_cast<int>(random() % (16384 + 16445)) - 16445 - 63;
  return std::ldexp(static_cast<long double>(random() | (1ULL << 63)), exponent);
}

TEST(NumberToTextDigits, AgreesWithTheCLibraryRoundingAtSeventeenAndTwentyOneDigits) {
  std::mt19937_64 random(20261217);
  for (const int digits : {17, 21}) {
    for (int i = 0; i < 100000; ++i) {
      // Over the whole range only about 63 of 32829 powers of two fall where plain notation is
      // used, so every second value comes from the narrower range around it.
      const long double magnitude = i % 2 == 0 ? random_magnitude(random) : std::ldexp(
          static_cast<long double>(random() | (1ULL << 63)), static_cast<int>(random() % 140) - 64 - 84);
      std::array<char, 64> reference{};
      // The precision counts digits after the point, hence digits - 1. Even 21 digits with sign
      // and exponent fit well within the 64 characters.
      std::snprintf(reference.data(), reference.size(), "%.*Le", digits - 1, magnitude);
      std::string reference_text(reference.data());
      const auto expected = digits_and_exponent(reference_text.replace(reference_text.find('e'), 1, "E"));
      ASSERT_EQ(digits_and_exponent(number_to_text(magnitude, digits, ".")), expected) << reference.data();
    }
  }
}

// A 64-bit significand needs 21 decimal digits to be told from its neighbours, so that text must
// restore the value exactly; 17 digits only come close.
TEST(NumberToTextDigits, TwentyOneDigitsReadBackAsTheSameValue) {
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 50000; ++i) {
    const long double value = (i % 2 == 0 ? 1 : -1) * random_magnitude(random);
    const std::string text = number_to_text(value, 21, ",");
    ASSERT_EQ(text_to_number(text, ","), value) << text;
    const std::string seventeen = number_to_text(value, 17, ".");
    const long double read = *text_to_number(seventeen, ".");
    // Rounding to 17 digits costs at most 5e-17 of the value, and reading back adds up to about
    // 5.4e-20 more for normal numbers; the extra 0.01e-17 leaves room for that.
    ASSERT_LE(std::fabs(read - value), 5.01e-17L * std::fabs(value)) << seventeen;
    // Writing the value just read must give the same text again, so repeated conversions at 17
    // digits do not drift.
    ASSERT_EQ(number_to_text(read, 17, "."), seventeen);
  }
}

}  // namespace
