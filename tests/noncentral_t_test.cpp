/*
 * Checks both what noncentral_t_probability returns and which messages it shows. A table of
 * ordinary inputs must match to twelve digits in silence; further tests cover a zero t, degrees of
 * freedom of zero or less, and two inputs where a series stops without converging. Messages are
 * caught by a RecordedMessages object, which has to exist before the call under test and is read
 * after it.
 */
#include "calculator_method/noncentral_t.hpp"

#include "calculator_method/special_functions.hpp"
#include "platform/number_text.hpp"
#include "support/case_name.hpp"
#include "support/recording_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nct::calculator_method::noncentral_t_probability;

// expected must be positive, because the tolerance is a fraction of it: zero would demand an exact
// match and a negative value could never pass.
struct Case {
  long double t;
  long double df;
  long double delta;
  long double expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "t=" << static_cast<double>(c.t) << " df=" << static_cast<double>(c.df)
      << " delta=" << static_cast<double>(c.delta);
}

class NoncentralTValues : public ::testing::TestWithParam<Case> {};

// The tolerance is relative, so a small tail such as 0.0059 is held to as many digits as 0.98.
// Rounding a value to twelve digits moves it by at most 5e-12 of itself, which is exactly the room
// given.
TEST_P(NoncentralTValues, AgreeToTwelveDigitsWithoutMessages) {
  const Case& c = GetParam();
  nct::testing::RecordedMessages messages;
  const long double p = noncentral_t_probability(c.t, c.df, c.delta);
  EXPECT_NEAR(static_cast<double>(p), static_cast<double>(c.expected),
              static_cast<double>(c.expected) * 5e-12);
  EXPECT_TRUE(messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PublishedValues, NoncentralTValues,
    ::testing::Values(Case{0, 4, 1, 0.158655253931L},             // series skipped: normal tail
                      Case{0, 10, -2, 0.977249868052L},
                      Case{3, 10, 3, 0.472762909901L},             // the worked example
                      Case{1, 1, 0, 0.75L},                        // Cauchy
                      Case{-2, 5, 1, 0.00589646228984L},           // negative t: complemented
                      Case{-1, 2.5L, -0.5L, 0.355514396410L},
                      Case{10, 3, 8, 0.588597866973L},
                      Case{1.5L, 41, 0.5L, 0.835873420995L},
                      Case{2, 60, 2, 0.496700995286L},
                      Case{2.5L, 20.5L, 1, 0.914861067246L},       // degrees of freedom not whole
                      Case{3, 0.5L, 1, 0.600967022051L}),
    nct::testing::NameByInputs());

// Fifteen digits catch a drift that the table's tolerance, about 2.4e-12 at this point, would let
// pass.
TEST(NoncentralT, WorkedExampleTextIsExact) {
  EXPECT_EQ(nct::platform::number_to_text(noncentral_t_probability(3.0L, 10, 3.0L), "."),
            "0.472762909901227");
}

// The comparison is exact, with no tolerance: the df of 7.5 must leave no trace in the result.
TEST(NoncentralT, ZeroTIsTheNormalTailOfDelta) {
  EXPECT_EQ(noncentral_t_probability(0, 7.5L, 1.25L), nct::calculator_method::normal_upper_tail(1.25L));
}

struct GuardCase {
  long double df;
  const char* message;
};

class NoncentralTDegreesOfFreedomGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(NoncentralTDegreesOfFreedomGuard, ShowsDfInFixedFormatAndReturnsZero) {
  nct::testing::RecordedMessages messages;
  EXPECT_EQ(noncentral_t_probability(3, GetParam().df, 3), 0);
  // ASSERT rather than EXPECT, since texts[0] must not be read when no message came.
  ASSERT_EQ(messages.texts.size(), 1U);
  EXPECT_EQ(messages.texts[0], GetParam().message);
}

// Minus zero is shown without its sign. The width of eight is a minimum: -123456.789 takes eleven
// characters and is not cut. GoogleTest rejects duplicate names, so name_fragment has to tell 0
// from -0.0.
INSTANTIATE_TEST_SUITE_P(
    ZeroAndNegative, NoncentralTDegreesOfFreedomGuard,
    ::testing::Values(GuardCase{0, "自由度は１以上でないといけません。 df=   0.000"},
                      GuardCase{-0.0L, "自由度は１以上でないといけません。 df=   0.000"},
                      GuardCase{-2.5L, "自由度は１以上でないといけません。 df=  -2.500"},
                      GuardCase{-123456.78915L, "自由度は１以上でないといけません。 df=-123456.789"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return "df_" + nct::testing::name_fragment(info.param.df); });

TEST(NoncentralT, DfMessageUsesTheUsersSeparator) {
  nct::testing::RecordedMessages messages;
  {
    // The message is put together during the call, so the comma need only be in force inside this
    // block.
    const nct::platform::ScopedDecimalSeparator comma(",");
    noncentral_t_probability(1, 0, 1);
  }
  ASSERT_EQ(messages.texts.size(), 1U);
  EXPECT_EQ(messages.texts[0], "自由度は１以上でないといけません。 df=   0,000");
}

TEST(NoncentralT, WithoutConvergenceReturnsThePartialSumAfterItsMessage) {
  nct::testing::RecordedMessages messages;
  const long double partial = noncentral_t_probability(5, 10, 12);
  ASSERT_EQ(messages.texts.size(), 1U);
  EXPECT_EQ(messages.texts[0], "101回では収束しませんでした");
  // This allows ten units of the fifteenth digit; the text comparison after it is the tighter
  // check.
  EXPECT_NEAR(static_cast<double>(partial), 3.19585283911754e-6, 1e-19);
  EXPECT_EQ(nct::platform::number_to_text(partial, "."), "3.19585283911754E-6");
}

TEST(NoncentralT, BetainMessageDoesNotStopTheSeries) {
  // A very large df sends betain into its slow tail; the probability is still computed.
  nct::testing::RecordedMessages messages;
  const long double p = noncentral_t_probability(3, 1e9L, 0);
  ASSERT_EQ(messages.texts.size(), 1U);
  EXPECT_EQ(messages.texts[0], "betain ルーティンにおいて10万回繰り返しても収束しませんでした");
  // A range is enough here: the point is that a probability comes back after the message, not how
  // many digits survive in it.
  EXPECT_GT(p, 0.9L);
  EXPECT_LT(p, 1.0L);
}

}  // namespace
