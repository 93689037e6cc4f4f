// Inputs at the edges of the extended range. Every row ends in a result (possibly after a message)
// or in a floating-point fault; the loops are bounded, so every row ends.
#include "request/calculation_request.hpp"

#include "platform/floating_point_guard.hpp"
#include "support/case_name.hpp"
#include "support/recording_view.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

namespace {

struct ExtremeCase {
  std::string t, df, delta;
  std::string outcome;  // the result text, or the fault's report
  std::vector<std::string> messages = {};
};

void PrintTo(const ExtremeCase& c, std::ostream* os) {
  *os << '"' << c.t << "\", \"" << c.df << "\", \"" << c.delta << '"';
}

// Named by the inputs; a row whose "probability" is negative pins a wrong value that the method gives
// at that input, and says so in its name.
std::string extreme_case_name(const ::testing::TestParamInfo<ExtremeCase>& info) {
  std::string name = nct::testing::NameByInputs()(info);
  if (info.param.outcome.starts_with('-')) {
    name.append("_pins_the_methods_wrong_negative_probability");
  }
  return name;
}

class ExtremeValues : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeValues, EndInAResultOrAReportedFault) {
  const ExtremeCase& c = GetParam();
  nct::testing::RecordingView view(c.t, c.df, c.delta);
  std::string outcome;
  try {
    nct::request::compute_probability(view);
    outcome = view.result();
  } catch (const nct::platform::FloatingPointFault& fault) {
    outcome = nct::platform::error_report_text(fault);
    EXPECT_EQ(view.result(), "result");
  }
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(view.messages(), c.messages);
  EXPECT_TRUE(view.focused().empty());
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0);
}

const std::string overflow = "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.";
const std::string betain_message = "betain ルーティンにおいて10万回繰り返しても収束しませんでした";
const std::string zero_df_message = "自由度は１以上でないといけません。 df=   0.000";

INSTANTIATE_TEST_SUITE_P(
    RangeLimits, ExtremeValues,
    ::testing::Values(
        // Near the largest extended value: squaring overflows.
        ExtremeCase{"1e4932", "10", "3", overflow}, ExtremeCase{"-1e4932", "10", "3", overflow},
        ExtremeCase{"3", "1e4932", "3", overflow}, ExtremeCase{"3", "10", "1e4932", overflow},
        ExtremeCase{"3", "10", "-1e4932", overflow},
        // Around the squaring limit.
        ExtremeCase{"1e2466", "10", "3", "1.00000000000051"},
        ExtremeCase{"-1e2466", "10", "3", "5.11779854606154E-13"},
        ExtremeCase{"1e2467", "10", "3", overflow}, ExtremeCase{"3", "10", "1e2466", "0"},
        ExtremeCase{"3", "10", "-1e2466", "1"}, ExtremeCase{"3", "10", "1e2467", overflow},
        ExtremeCase{"2", "5", "-1e2466", "1"},
        // Denormals: a denormal df overflows the log-gamma approximation's 1/x.
        ExtremeCase{"1e-4950", "10", "3", "0.00134989803214128"},
        ExtremeCase{"3", "1e-4950", "3", overflow},
        ExtremeCase{"3", "10", "1e-4950", "0.993328172488715"},
        // t at the edges: squared to zero, or so large that x rounds to 1.
        ExtremeCase{"1e-4000", "10", "1", "0.158655253931457"},
        ExtremeCase{"-1e-4000", "10", "1", "0.158655253931457"},
        ExtremeCase{"1e2000", "10", "1", "1"}, ExtremeCase{"-1e2000", "10", "1", "1.79218619111854E-16"},
        ExtremeCase{"1e-2000", "1e-4000", "1", "0.158655253931457"}));

INSTANTIATE_TEST_SUITE_P(
    DegreesOfFreedom, ExtremeValues,
    ::testing::Values(
        ExtremeCase{"3", "1e-300", "1", "1"},
        ExtremeCase{"3", "1e9", "1", "0.931283455828275", {betain_message}},
        ExtremeCase{"3", "4294967296", "1", "0.931276712699029", {betain_message}},
        // The reduction counter of the beta series, about df, is clamped to the 32-bit range.
        ExtremeCase{"0.5", "1e10", "1", "0.308537539235813"},
        // ln B(0.5, df/2) from the difference of two huge log-gammas loses every digit: the
        // method's own limit, kept as it is.
        ExtremeCase{"0.5", "1e20", "1", "0.14643069132081"},
        ExtremeCase{"3", "1e20", "1", "0.995477704141345"},
        ExtremeCase{"3", "1e300", "1", "-0.0225253301744473"},
        ExtremeCase{"3", "1e4000", "1", "-0.0225253301744473"},
        ExtremeCase{"0.1", "1e4000", "1", "0.158251969390592"},
        ExtremeCase{"3", "1e4931", "1", overflow}),
    extreme_case_name);

INSTANTIATE_TEST_SUITE_P(
    Noncentrality, ExtremeValues,
    ::testing::Values(ExtremeCase{"3", "10", "1e-300", "0.993328172488715"},
                      ExtremeCase{"3", "10", "40", "7.85005365798198E-274"},
                      ExtremeCase{"-3", "10", "40", "0"}, ExtremeCase{"3", "10", "-40", "1"},
                      ExtremeCase{"5", "10", "12", "3.19585283911754E-6", {"101回では収束しませんでした"}}),
    extreme_case_name);

INSTANTIATE_TEST_SUITE_P(
    NegativeZero, ExtremeValues,
    ::testing::Values(ExtremeCase{"-0", "10", "1", "0.158655253931457"},
                      ExtremeCase{"3", "-0", "1", "0", {zero_df_message}},
                      ExtremeCase{"3", "10", "-0", "0.993328172488715"},
                      ExtremeCase{"-0", "-0", "-0", "0", {zero_df_message}}),
    extreme_case_name);

}  // namespace
