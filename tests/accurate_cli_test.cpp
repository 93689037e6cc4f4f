// nct-probability's accurate functions (--cdf ... --delta): results against mpmath references, the
// messages for texts that cannot be used and results that do not exist, --digits, --batch, and the
// comma locale. References: tanh-sinh and Gauss-Legendre quadrature at 40 digits over s = sqrt(V/df)
// of E Φ(±(t s - δ)) and E s φ(t s - δ), agreeing to 1e-28; quantiles and delta by findroot on them;
// the far tail ln P(T > 1e300; 40, 2) from P(S < u) = c u^df / df with E (Z + δ)₊^df by quadrature and
// by the parabolic cylinder function (scripts/accurate-cli-references.py prints them).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli/accurate_evaluation.hpp"
#include "cli/batch.hpp"
#include "platform/number_text.hpp"
#include "support/command_texts.hpp"
#include "support/process.hpp"

namespace {

using nct::cli::AccurateFunction;
using nct::cli::accurate_functions;
using nct::testing::run_process;

// What an evaluation told and wrote.
struct Evaluated {
  // What nct::cli::evaluate_accurate returned. The tests below read its rejected and faulted
  // flags.
  nct::cli::LineEvaluation outcome;
  // Filled by the same call through its last parameter: the result text and the messages.
  nct::cli::LineTexts texts;
};

// Runs the command's evaluation inside the test process, with no child started, so a test can pass
// a made-up function, set the decimal separator or look at the floating-point flags. The three
// texts are given in the order the function takes them, such as T DF DELTA for --cdf or P DF DELTA
// for --quantile.
Evaluated evaluate_accurate(const AccurateFunction& function, int digits, std::string_view first,
                            std::string_view second, std::string_view third) {
  Evaluated evaluated;
  evaluated.outcome = nct::cli::evaluate_accurate(function, digits, first, second, third, evaluated.texts);
  return evaluated;
}

// Looks an option up by its exact text, dashes included, and returns a reference to the table's
// own entry, not a copy.
const AccurateFunction& function_of(std::string_view option) {
  for (const AccurateFunction& function : accurate_functions) {
    if (function.option == option) {
      return function;
    }
  }
  // A misspelt option in a test ends that test here instead of quietly evaluating some other
  // function.
  throw std::invalid_argument(std::string(option));
}

// The significant digits a general-format text shows, leading and trailing zeros dropped.
std::string significant_digits(const std::string& text) {
  // Example: "2.0050E-50" is cut to "2.0050", gives the digits 20050 and ends as "2005", four
  // digits. Because trailing zeros go, the length can be less than the number of digits printed,
  // so it serves only as a check against an upper limit.
  std::string digits;
  // The exponent is cut off first, or its digits would be counted too. Without an E, find gives
  // npos and substr keeps the whole text.
  for (const char c : text.substr(0, text.find('E'))) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    }
  }
  // For a text of zeros alone, find_first_not_of gives npos and this erases everything. On the
  // next line npos + 1 then wraps to 0, and erasing from 0 in an empty string is allowed, so the
  // answer is "".
  digits.erase(0, digits.find_first_not_of('0'));
  return digits.erase(digits.find_last_not_of('0') + 1);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ from the others in its list.
struct ValueCase {
  std::string name;
  std::vector<std::string> arguments;
  long double reference;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// a dump of the object's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class AccurateOption : public ::testing::TestWithParam<ValueCase> {};

// 17 significant digits, within 1e-15 of the reference (the routines' guaranteed accuracy).
TEST_P(AccurateOption, PrintsTheReferenceValueToSeventeenDigits) {
  const ValueCase& c = GetParam();
  // The C locale fixes the decimal separator as a full stop, which the parsing with "." below
  // relies on.
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, c.arguments, {"LC_ALL=C"});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  // back() on an empty string is undefined, so emptiness has to stop the test before the newline
  // is looked at.
  ASSERT_FALSE(run.standard_output.empty());
  ASSERT_EQ(run.standard_output.back(), '\n');
  const std::string text = run.standard_output.substr(0, run.standard_output.size() - 1);
  EXPECT_LE(significant_digits(text).size(), 17U) << text;
  const auto value = nct::platform::text_to_number(text, ".");
  // Has to be an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(value.has_value()) << text;
  // The bound scales with the reference: for 2.005e-50 the two may differ by about 2e-65. Rounding
  // to 17 digits costs at most 5e-17 relative, a twentieth of the bound, so nearly all of it is
  // left to the routine.
  EXPECT_LE(std::fabs(*value - c.reference), 1e-15L * std::fabs(c.reference)) << text;
}

// Several rows check one another. P(T <= -60; 40, 3) equals P(T > 60; 40, -3), so the mirror row
// has the far upper tail's reference, and LogcdfNearZero and LogpdfExample are the logarithms of
// CdfExample and PdfExample. The tails at 1e300 are near 1e-11964, which a long double cannot
// hold, so only their logarithms can be printed. In the last row 1 - 2e-50 rounds to exactly 1.
INSTANTIATE_TEST_SUITE_P(
    References, AccurateOption,
    ::testing::Values(
        ValueCase{"CdfExample", {"--cdf", "3", "10", "3"}, 0.47276290990071761508L},
        ValueCase{"SfFarUpperTail", {"--sf", "60", "40", "-3"}, 2.0052989652543790627e-50L},
        ValueCase{"CdfMirrorOfTheFarTail", {"--cdf", "-60", "40", "3"}, 2.0052989652543790627e-50L},
        ValueCase{"LogsfFarUpperTail", {"--logsf", "60", "40", "-3"}, -114.43346149020696265L},
        ValueCase{"LogsfOfATailBelowTheLongDoubleRange", {"--logsf", "1e300", "40", "2"}, -27548.23867295358991L},
        ValueCase{"LogcdfOfATailBelowTheLongDoubleRange", {"--logcdf", "-1e300", "40", "-2"},
                  -27548.23867295358991L},
        ValueCase{"LogcdfNearZero", {"--logcdf", "3", "10", "3"}, -0.74916126372395422105L},
        ValueCase{"PdfExample", {"--pdf", "3", "10", "3"}, 0.32400449651268996686L},
        ValueCase{"LogpdfExample", {"--logpdf", "3", "10", "3"}, -1.1269978851605216441L},
        ValueCase{"LogpdfBelowTheLongDoubleRange", {"--logpdf", "1e300", "40", "2"}, -28235.325321397689679L},
        ValueCase{"QuantileMedian", {"--quantile", "0.5", "10", "3"}, 3.084627708061952829708L},
        ValueCase{"IsfSmallP", {"--isf", "1e-10", "10", "3"}, 55.54641251992270681133L},
        ValueCase{"DeltaMedian", {"--delta", "3", "10", "0.5"}, 2.918010613668659451101L},
        ValueCase{"DeltaSmallP", {"--delta", "2", "5", "1e-20"}, 13.4321891683914948119L},
        ValueCase{"TextsAfterDoubleDash", {"--sf", "--", "-60", "40", "3"}, 1 - 2.0052989652543790627e-50L}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

using nct::testing::CommandCase;
// Appended to the expected message in the rows with status 2, and in no others.
const std::string& usage_end = nct::testing::command_usage_end;

class AccurateOptionTexts : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AccurateOptionTexts, PrintsResultMessagesAndStatus) {
  nct::testing::expect_command_texts(NCT_PROBABILITY_EXECUTABLE, GetParam());
}

// Status 1 goes with texts that are read but give no number, 2 with a command line that does not
// fit the options, and 4 with a batch file that cannot be opened. Some rows fix which complaint
// wins: --digits without a function is reported even when a text is missing too, and with two
// unread batch files only the first is named. "--digits=" counts as an empty value and does not
// take the following "3". The values 0, 22 and -100001 lie just outside their limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccurateOptionTexts,
    ::testing::Values(
        CommandCase{"FiveDigits", {"--cdf", "--digits", "5", "3", "10", "3"}, "0.47276\n", "", 0},
        CommandCase{"DigitsAfterTheTexts", {"--sf", "60", "40", "-3", "--digits", "3"}, "2.01E-50\n", "", 0},
        CommandCase{"TNotANumber", {"--cdf", "t", "10", "3"}, "", "t値には数値を入れてください\n", 1},
        CommandCase{"ZeroDf", {"--sf", "3", "0", "3"}, "", "dfには０より大きい値を入れてください\n", 1},
        CommandCase{"DfNotANumber", {"--pdf", "3", "x", "3"}, "", "dfには０より大きい値を入れてください\n", 1},
        CommandCase{"DeltaNotANumber", {"--logcdf", "3", "10", "1,5"}, "", "deltaには数値を入れてください\n", 1},
        CommandCase{"DeltaBeyondTheRange", {"--logsf", "3", "10", "-100001"}, "",
                 "deltaには絶対値が100000以下の値を入れてください\n", 1},
        CommandCase{"PZero", {"--quantile", "0", "10", "3"}, "", "pには０より大きく１より小さい値を入れてください\n", 1},
        CommandCase{"POne", {"--isf", "1", "10", "3"}, "", "pには０より大きく１より小さい値を入れてください\n", 1},
        CommandCase{"PNotANumber", {"--delta", "3", "10", "p"}, "", "pには０より大きく１より小さい値を入れてください\n", 1},
        CommandCase{"NoDeltaGivesP", {"--delta", "2259.79", "0.184693", "8.28676e-282"}, "",
                 "このpを与えるdeltaは |delta| ≤ 100000 の範囲にありません\n", 1},
        CommandCase{"TwoTexts", {"--quantile", "--digits", "3", "0.5", "10"}, "",
                 "nct-probability: missing text DELTA (expected the three texts P DF DELTA)\n" + usage_end, 2},
        CommandCase{"FourTexts", {"--delta", "1", "2", "3", "4"}, "",
                 "nct-probability: expected the three texts T DF P, got 4\n" + usage_end, 2},
        CommandCase{"DigitsJoined", {"--digits=5", "--cdf", "3", "10", "3"}, "0.47276\n", "", 0},
        CommandCase{"DigitsJoinedNotANumber", {"--cdf", "--digits=", "3", "10", "3"}, "",
                 "nct-probability: --digits takes a whole number from 1 to 21\n" + usage_end, 2},
        CommandCase{"BatchFromMissingFiles", {"--delta", "--batch", "/nonexistent/x", "y"}, "",
                 "nct-probability: cannot read /nonexistent/x: No such file or directory\n", 4},
        CommandCase{"TwoFunctions", {"--cdf", "--sf", "3", "10", "3"}, "",
                 "nct-probability: options --cdf and --sf cannot be combined\n" + usage_end, 2},
        CommandCase{"DigitsZero", {"--cdf", "--digits", "0", "3", "10", "3"}, "",
                 "nct-probability: --digits takes a whole number from 1 to 21\n" + usage_end, 2},
        CommandCase{"DigitsTwentyTwo", {"--cdf", "--digits", "22", "3", "10", "3"}, "",
                 "nct-probability: --digits takes a whole number from 1 to 21\n" + usage_end, 2},
        CommandCase{"DigitsNotANumber", {"--cdf", "--digits", "1.5", "3", "10", "3"}, "",
                 "nct-probability: --digits takes a whole number from 1 to 21\n" + usage_end, 2},
        CommandCase{"DigitsLast", {"--cdf", "3", "10", "3", "--digits"}, "",
                 "nct-probability: --digits takes a whole number from 1 to 21\n" + usage_end, 2},
        CommandCase{"DigitsWithoutAFunction", {"--digits", "5", "3", "10", "3"}, "",
                 "nct-probability: --digits goes with a function option such as --cdf; the calculator's result "
                 "has 15 digits\n" + usage_end,
                 2},
        CommandCase{"FunctionWithTwoTexts", {"--cdf", "1", "2"}, "",
                 "nct-probability: missing text DELTA (expected the three texts T DF DELTA)\n" + usage_end, 2},
        CommandCase{"FunctionWithOneText", {"--logsf", "1"}, "",
                 "nct-probability: missing texts DF DELTA (expected the three texts T DF DELTA)\n" + usage_end, 2},
        CommandCase{"JoinedDigitsWithTwoTexts", {"--digits=5", "3", "10"}, "",
                 "nct-probability: --digits goes with a function option such as --cdf; the calculator's result "
                 "has 15 digits\n" + usage_end,
                 2}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(AccurateOptionHelp, ListsEveryFunction) {
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, {"--help"}, {"LC_ALL=C"});
  ASSERT_EQ(run.exit_status, 0);
  for (const AccurateFunction& function : accurate_functions) {
    // Searches for the option, one space and the names of its texts, both taken from the table. A
    // function added to the table but not to the help makes this fail, as does a change in the
    // spacing between them.
    EXPECT_NE(run.standard_output.find(std::string(function.option) + " " + std::string(function.texts.names)),
              std::string::npos)
        << function.option;
  }
  // Checked by itself because --digits is not an entry of the function table.
  EXPECT_NE(run.standard_output.find("--digits N"), std::string::npos);
}

// A result printed with 21 digits reads back as the value computed; feeding it to the forward
// function gives back p.
struct RoundTripCase {
  std::string name;
  // The inverse must be paired with the tail its p belongs to: --quantile and --delta with --cdf,
  // --isf with --sf. The wrong partner would give back 1 - p.
  std::string inverse;
  std::string forward;
  std::array<std::string, 3> texts;  // of the inverse
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class AccurateRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(AccurateRoundTrip, InverseThenForwardGivesBackP) {
  const RoundTripCase& c = GetParam();
  // --delta takes T DF P, while the other two inverses take P DF DELTA, so p is the third text
  // there and the first otherwise.
  const bool p_last = c.inverse == "--delta";
  const std::string& p_text = p_last ? c.texts[2] : c.texts[0];
  // A long double with a 64-bit significand needs 21 digits to survive the trip through text. With
  // fewer, the rounding of the printed value would enter the forward result.
  const auto solved = evaluate_accurate(function_of(c.inverse), 21, c.texts[0], c.texts[1], c.texts[2]);
  ASSERT_FALSE(solved.texts.result.empty()) << solved.texts.messages;
  // The solved text takes the place of the unknown in T DF DELTA. For {"0.3", "7.5", "1.5"} the
  // forward call gets (t, 7.5, 1.5); for --delta with {"40", "20", "0.025"} it gets (40, 20,
  // delta).
  const std::string first = p_last ? c.texts[0] : solved.texts.result;
  const std::string third = p_last ? solved.texts.result : c.texts[2];
  const auto forward = evaluate_accurate(function_of(c.forward), 21, first, c.texts[1], third);
  ASSERT_FALSE(forward.texts.result.empty());
  const long double p = *nct::platform::text_to_number(p_text, ".");
  // Relative to p, since for p = 1e-200 an absolute bound would accept 0. It is looser than the
  // 1e-15 above because a relative error in t reaches p multiplied by t f(t)/p, which can be well
  // above 1 in a far tail.
  EXPECT_LE(std::fabs(*nct::platform::text_to_number(forward.texts.result, ".") - p), 1e-12L * p)
      << c.inverse << " gave " << solved.texts.result;
}

// Both centres and far tails are covered, down to p = 1e-200, because an inverse that is good near
// the median can still lose digits where p is tiny.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccurateRoundTrip,
    ::testing::Values(RoundTripCase{"QuantileCentre", "--quantile", "--cdf", {"0.3", "7.5", "1.5"}},
                      RoundTripCase{"QuantileFarLeft", "--quantile", "--cdf", {"1e-200", "12", "20"}},
                      RoundTripCase{"IsfFarRight", "--isf", "--sf", {"1e-100", "30", "-5"}},
                      RoundTripCase{"IsfLargeDf", "--isf", "--sf", {"0.01", "1e8", "900"}},
                      RoundTripCase{"DeltaLargeT", "--delta", "--cdf", {"40", "20", "0.025"}},
                      RoundTripCase{"DeltaSmallP", "--delta", "--cdf", {"-3", "10", "1e-30"}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(AccurateBatch, WritesTheCalculatorsColumnsAndStatus) {
  // Seven lines go in and six come out, as the empty one leaves no output. Tabs and spaces both
  // separate values, a tab at the end adds no fourth value, and the line with four values is
  // refused.
  const std::string input =
      "0.5\t10\t3\n"
      "\n"
      "1e-10 10 3\n"
      "x 10 3\n"
      "0.5\t0\t3\n"
      "0.5 10 3 4\n"
      "0.5\t10\t3\t\n";
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, {"--isf", "--batch"}, {"LC_ALL=C"}, input);
  // The expected numbers come from the same evaluation run in this process, so the test is about
  // layout, and about 17 being the number of digits used when --digits is absent.
  const auto value = [](const char* p) {
    return evaluate_accurate(function_of("--isf"), 17, p, "10", "3").texts.result;
  };
  // Each output line has five tab-separated columns: the three texts, the result and the message.
  // Either the result or the message is empty, but its tab stays. The line with four values shows
  // only its first three.
  EXPECT_EQ(run.standard_output, "0.5\t10\t3\t" + value("0.5") + "\t\n" +
                                     "1e-10\t10\t3\t" + value("1e-10") + "\t\n" +
                                     "x\t10\t3\t\tpには０より大きく１より小さい値を入れてください\n"
                                     "0.5\t0\t3\t\tdfには０より大きい値を入れてください\n"
                                     "0.5\t10\t3\t\t1行には t値、df、delta の3つの値を入れてください\n"
                                     "0.5\t10\t3\t" + value("0.5") + "\t\n");
  // In batch mode the messages for refused lines go into the last column, not to standard error.
  EXPECT_EQ(run.standard_error, "");
  // Refused lines do not stop the run, as the last line still gets its result, but they turn the
  // exit status into 1.
  EXPECT_EQ(run.exit_status, 1);
}

TEST(AccurateBatch, DigitsApplyToEveryLine) {
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, {"--cdf", "--digits", "4", "--batch"}, {"LC_ALL=C"},
                               "3 10 3\n-60 40 3\n");
  // The first value, 0.47276..., rounds up to 0.4728 and the second, 2.00529...E-50, rounds down
  // to 2.005E-50. With no line refused, the status is 0.
  EXPECT_EQ(run.standard_output, "3\t10\t3\t0.4728\t\n-60\t40\t3\t2.005E-50\t\n");
  EXPECT_EQ(run.exit_status, 0);
}

TEST(AccurateCommaLocale, ReadsAndWritesTheLocalesSeparator) {
  const nct::platform::ScopedDecimalSeparator comma(",");
  const auto evaluation = evaluate_accurate(function_of("--cdf"), 17, "2,5", "10", "0,5");
  ASSERT_FALSE(evaluation.texts.result.empty());
  // Set only after the comma evaluation is finished, so that the second call reads and writes the
  // same numbers with a full stop.
  const nct::platform::ScopedDecimalSeparator full_stop(".");
  const auto same = evaluate_accurate(function_of("--cdf"), 17, "2.5", "10", "0.5");
  std::string expected = same.texts.result;
  // Only the separator may differ between the two results. If the second had no full stop, find
  // would give npos and replace would throw, so the test cannot pass on an empty result.
  expected.replace(expected.find('.'), 1, ",");
  EXPECT_EQ(evaluation.texts.result, expected);
}

TEST(AccurateCommaLocale, RejectsAFullStop) {
  const nct::platform::ScopedDecimalSeparator comma(",");
  const auto evaluation = evaluate_accurate(function_of("--quantile"), 17, "0.5", "10", "3");
  EXPECT_EQ(evaluation.texts.result, "");
  // The same message as for a text that is no number at all: under a comma separator "0.5" is
  // refused whole, not read up to the full stop.
  EXPECT_EQ(evaluation.texts.messages, "pには０より大きく１より小さい値を入れてください\n");
  EXPECT_TRUE(evaluation.outcome.rejected);
}

// What a routine's outcome becomes, with stand-ins for outcomes valid input should not give.
struct OutcomeCase {
  std::string name;
  // A plain function pointer, so the cases can use only lambdas without captures, and these must
  // be noexcept because that is part of the pointer's type.
  nct::accurate::Result (*compute)(long double, long double, long double) noexcept;
  // Without the newline, which the test adds.
  std::string message;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class AccurateOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(AccurateOutcome, HasNoNumberAndSaysWhy) {
  const OutcomeCase& c = GetParam();
  // Borrows the description of the --cdf texts, so "1", "1", "1" are read as valid T, DF and DELTA
  // and the evaluation gets as far as calling compute.
  const AccurateFunction stand_in{"--stand-in", function_of("--cdf").texts, "", c.compute};
  const auto evaluation = evaluate_accurate(stand_in, 17, "1", "1", "1");
  EXPECT_EQ(evaluation.texts.result, "");
  EXPECT_EQ(evaluation.texts.messages, c.message + "\n");
  EXPECT_TRUE(evaluation.outcome.rejected);
  // An outcome without a number counts as a refusal of the input, not as a fault.
  EXPECT_FALSE(evaluation.outcome.faulted);
}

using nct::accurate::Result;
using nct::accurate::Status;

INSTANTIATE_TEST_SUITE_P(
    Cases, AccurateOutcome,
    ::testing::Values(
        OutcomeCase{"InfiniteValue",
                    [](long double, long double, long double) noexcept {
                      // The status is ok here, so the evaluation has to look at the value as well;
                      // going by the status alone would print an infinity.
                      return Result{std::numeric_limits<long double>::infinity(), Status::ok};
                    },
                    "結果は long double で表せる範囲を超えます"},
        OutcomeCase{"InvalidArgument",
                    [](long double, long double, long double) noexcept { return Result{0, Status::invalid_argument}; },
                    "この値の組では計算できません"},
        OutcomeCase{"NotReachable",
                    [](long double, long double, long double) noexcept { return Result{0, Status::not_reachable}; },
                    "このpを与えるdeltaは |delta| ≤ 100000 の範囲にありません"},
        OutcomeCase{"NoAccurateAnswer",
                    [](long double, long double, long double) noexcept { return Result{0, Status::no_accurate_answer}; },
                    "この値の組では精度のある答えが見つかりません"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

// A routine's answer stands even when it overflowed on the way, and the flag stays inside.
TEST(AccurateOutcome, AnOverflowOnTheWayLeavesTheAnswerAndTheCallersFlags) {
  const AccurateFunction stand_in{"--stand-in", function_of("--cdf").texts, "",
                                  [](long double, long double, long double) noexcept {
                                    // Sets the flag as an overflowing intermediate step would,
                                    // while the value returned is finite.
                                    std::feraiseexcept(FE_OVERFLOW);
                                    return Result{0.25L, Status::ok};
                                  }};
  // Clears what earlier code may have left, so that the check at the end sees only flags raised by
  // this evaluation.
  std::feclearexcept(FE_ALL_EXCEPT);
  const auto evaluation = evaluate_accurate(stand_in, 17, "1", "1", "1");
  // 0.25 is exact in binary, so 17 digits print it without a rounding tail.
  EXPECT_EQ(evaluation.texts.result, "0.25");
  EXPECT_EQ(evaluation.texts.messages, "");
  EXPECT_FALSE(evaluation.outcome.faulted);
  // compute did raise this flag, so it is clear here only if the evaluation keeps the routine's
  // flags from its caller.
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);
}

}  // namespace
