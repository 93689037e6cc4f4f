#include "calculator_method/special_functions.hpp"

#include "support/case_name.hpp"
#include "support/recording_view.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace nct::calculator_method;

const long double ln_pi = std::log(3.14159265358979323846264338327950288L);

struct Case {
  std::string name;
  std::function<long double()> evaluate;
  long double expected;
  long double relative_tolerance;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SpecialFunctionValues : public ::testing::TestWithParam<Case> {};

TEST_P(SpecialFunctionValues, MatchPublishedDigits) {
  const Case& c = GetParam();
  nct::testing::RecordedMessages messages;
  const long double value = c.evaluate();
  // Values given as 0 are met to within a few units in the last place.
  const long double tolerance = std::fmax(std::fabs(c.expected) * c.relative_tolerance, 10 * LDBL_EPSILON);
  EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.expected), static_cast<double>(tolerance))
      << c.name;
  EXPECT_TRUE(messages.texts.empty());
}

constexpr long double twelve_digits = 5e-12L;

INSTANTIATE_TEST_SUITE_P(
    LogGamma, SpecialFunctionValues,
    ::testing::Values(
        Case{"log_gamma(1)", [] { return log_gamma(1); }, 0, 0},
        Case{"log_gamma(2)", [] { return log_gamma(2); }, 0, 0},
        Case{"log_gamma(3)", [] { return log_gamma(3); }, 0.693147180560L, twelve_digits},
        Case{"log_gamma(0.5)", [] { return log_gamma(0.5L); }, 0.572364942925L, twelve_digits},
        Case{"log_gamma(1.5)", [] { return log_gamma(1.5L); }, -0.120782237635L, twelve_digits},
        Case{"log_gamma(5.5)", [] { return log_gamma(5.5L); }, 3.95781396762L, twelve_digits},
        Case{"log_gamma(20.5)", [] { return log_gamma(20.5L); }, 40.8315009745L, twelve_digits},
        Case{"log_gamma(21)", [] { return log_gamma(21); }, 42.3356164608L, twelve_digits},
        Case{"log_gamma(25.25)", [] { return log_gamma(25.25L); }, 55.5856860449L, twelve_digits},
        Case{"log_gamma(5.25)", [] { return log_gamma(5.25L); }, 3.56137591039L, twelve_digits},
        Case{"log_gamma_large(1)", [] { return log_gamma_large(1); }, 0, 0},
        Case{"log_gamma_large(21) = ln 20!", [] { return log_gamma_large(21); },
             42.335616460753485L, 1e-15L}),
    [](const ::testing::TestParamInfo<Case>& info) { return nct::testing::identifier(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Betain, SpecialFunctionValues,
    ::testing::Values(
        Case{"betain(0.5, 0.5, 0.5)", [] { return betain(0.5L, 0.5L, 0.5L, ln_pi); }, 0.5L, twelve_digits},
        Case{"betain(0.3, 2, 3)", [] { return betain(0.3L, 2, 3, std::log(1.0L / 12)); }, 0.3483L, 1e-15L},
        Case{"betain(0.9, 2, 3), tail swapped", [] { return betain(0.9L, 2, 3, std::log(1.0L / 12)); },
             0.9963L, 1e-15L},
        Case{"betain(0, 2, 3)", [] { return betain(0, 2, 3, 0); }, 0, 0},
        Case{"betain(1, 2, 3)", [] { return betain(1, 2, 3, 0); }, 1, 0},
        Case{"betain(1, 0, 0)", [] { return betain(1, 0, 0, 0); }, 1, 0},
        Case{"betain(1.2) inadmissible", [] { return betain(1.2L, 2, 3, 0); }, 1.2L, 0},
        Case{"betain(-0.5) inadmissible", [] { return betain(-0.5L, 2, 3, 0); }, -0.5L, 0},
        Case{"betain(p < 0) inadmissible", [] { return betain(0.25L, -1, 3, 0); }, 0.25L, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return nct::testing::identifier(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NormalUpperTail, SpecialFunctionValues,
    ::testing::Values(
        Case{"normal_upper_tail(0)", [] { return normal_upper_tail(0); }, 0.5L, 0},
        Case{"normal_upper_tail(1)", [] { return normal_upper_tail(1); }, 0.158655253931L, twelve_digits},
        Case{"normal_upper_tail(-1)", [] { return normal_upper_tail(-1); }, 0.841344746069L, twelve_digits},
        // 20 levels of the tail fraction, not the exact tail 0.00620966532578.
        Case{"normal_upper_tail(2.5)", [] { return normal_upper_tail(2.5L); }, 0.00620966539025L,
             twelve_digits},
        Case{"normal_upper_tail(3)", [] { return normal_upper_tail(3); }, 0.00134989803214L, twelve_digits},
        Case{"normal_upper_tail(-3)", [] { return normal_upper_tail(-3); }, 0.998650101968L,
             twelve_digits}),
    [](const ::testing::TestParamInfo<Case>& info) { return nct::testing::identifier(info.param.name); });

TEST(LogGamma, HalfWholeArgumentsUseTheExactProductNotTheApproximation) {
  // ln √π from the product form is within an ulp; the large-argument form is several ulps away.
  EXPECT_LT(std::fabs(log_gamma(0.5L) - 0.572364942924700087089L), LDBL_EPSILON);
  EXPECT_GT(std::fabs(log_gamma_large(0.5L) - 0.572364942924700087089L), LDBL_EPSILON);
}

TEST(Betain, ShowsMessageAndReturnsRawSumWithoutConvergence) {
  // p far above q with x close to 1: the terms shrink by a factor of about x each, far too slowly
  // for 100,000 terms.
  nct::testing::RecordedMessages messages;
  const long double x = 0.9999999L;
  const long double p = 1e7L;
  const long double q = 0.5L;
  const long double lbeta = std::lgamma(p) + std::lgamma(q) - std::lgamma(p + q);
  const long double raw_sum = betain(x, p, q, lbeta);
  ASSERT_EQ(messages.texts.size(), 1U);
  EXPECT_EQ(messages.texts[0], "betain ルーティンにおいて10万回繰り返しても収束しませんでした");
  // The raw series sum is not a probability: neither scaled nor complemented.
  EXPECT_GT(raw_sum, 1.0L);
}

}  // namespace
