/*
 * Feeds texts for t, df and delta to compute_probability through a RecordingView, then compares
 * what the view recorded with the expected outcome, messages, focus and result text. Accepted and
 * rejected inputs come back as a RequestOutcome, while an arithmetic overflow leaves as an
 * exception that the fault suite catches. Some tests change state around the call: the decimal
 * separator, the exception flags and rounding mode, or the x87 control word. That state outlives a
 * single call, so such a test has to put it back before later tests compute under it.
 */
#include "request/calculation_request.hpp"

#include "platform/floating_point_guard.hpp"
#include "platform/number_text.hpp"
#include "support/case_name.hpp"
#include "support/recording_view.hpp"

#include <fpu_control.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <optional>
#include <string>
#include <vector>

namespace {

using nct::request::compute_probability;
using nct::request::Field;
using nct::request::RequestOutcome;
using nct::testing::RecordingView;

struct RequestCase {
  std::string t, df, delta;
  std::vector<std::string> messages;
  RequestOutcome outcome;
  std::optional<Field> focus;  // the field at fault, if any
  std::string result;          // "result" when untouched
};

void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << '"' << c.t << "\", \"" << c.df << "\", \"" << c.delta << '"';
}

class ComputeRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ComputeRequest, ReturnsItsOutcomeShowsMessagesMovesFocusAndWritesResult) {
  const RequestCase& c = GetParam();
  RecordingView view(c.t, c.df, c.delta);
  EXPECT_EQ(compute_probability(view), c.outcome);
  EXPECT_EQ(view.messages(), c.messages);
  // focused() is a list of moves, so the comparison also fails when the right field is focused
  // twice or another field is focused as well.
  if (c.focus) {
    EXPECT_EQ(view.focused(), std::vector<Field>{*c.focus});
  } else {
    EXPECT_TRUE(view.focused().empty());
  }
  EXPECT_EQ(view.result(), c.result);
}

const std::string t_message = "t値には数値を入れてください";
const std::string df_message = "dfには０以上の値を入れてください";
const std::string delta_message = "deltaには数値を入れてください";

// Fields are judged in the order t, df, delta, and the first bad one ends the request: "abc", "x",
// "y" yields just t's message. A message does not imply rejection: df 0 and the case that fails to
// converge both show one and still write a result. "-0" passes as nonnegative and is printed
// without its sign. "1e5000" is refused as df because it lies beyond the long double range, which
// ends near 1.19e4932.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ComputeRequest,
    ::testing::Values(
        RequestCase{"3.0", "10", "3.0", {}, RequestOutcome::result_written, std::nullopt, "0.472762909901227"},
        RequestCase{"1", "1", "0", {}, RequestOutcome::result_written, std::nullopt, "0.75"},
        RequestCase{"0", "4", "1", {}, RequestOutcome::result_written, std::nullopt, "0.158655253931457"},
        RequestCase{" 3.0 ", "  10", "3.0   ", {}, RequestOutcome::result_written, std::nullopt, "0.472762909901227"},
        RequestCase{"abc", "x", "y", {t_message}, RequestOutcome::t_rejected, Field::t, "result"},
        RequestCase{"", "10", "3", {t_message}, RequestOutcome::t_rejected, Field::t, "result"},
        RequestCase{"3", "-1", "y", {df_message}, RequestOutcome::degrees_of_freedom_rejected, Field::degrees_of_freedom, "result"},
        RequestCase{"3", "", "3", {df_message}, RequestOutcome::degrees_of_freedom_rejected, Field::degrees_of_freedom, "result"},
        RequestCase{"3", "ten", "3", {df_message}, RequestOutcome::degrees_of_freedom_rejected, Field::degrees_of_freedom, "result"},
        RequestCase{"3", "10", "1,5", {delta_message}, RequestOutcome::delta_rejected, Field::delta, "result"},
        RequestCase{"3", "1e5000", "3", {df_message}, RequestOutcome::degrees_of_freedom_rejected, Field::degrees_of_freedom, "result"},
        RequestCase{"3", "0", "3", {"自由度は１以上でないといけません。 df=   0.000"}, RequestOutcome::result_written, std::nullopt, "0"},
        RequestCase{"3", "-0", "3", {"自由度は１以上でないといけません。 df=   0.000"}, RequestOutcome::result_written, std::nullopt, "0"},
        RequestCase{"5", "10", "12", {"101回では収束しませんでした"}, RequestOutcome::result_written, std::nullopt, "3.19585283911754E-6"}),
    nct::testing::NameByInputs());

TEST(ComputeRequest, StopsReadingAtTheFirstFaultyField) {
  RecordingView view("3", "bad", "bad");
  compute_probability(view);
  EXPECT_EQ(view.reads(Field::t), 1);
  EXPECT_EQ(view.reads(Field::degrees_of_freedom), 1);
  // With df faulty, delta must stay unread, so its equally bad text cannot add a second message.
  EXPECT_EQ(view.reads(Field::delta), 0);
  EXPECT_EQ(view.reads(Field::result), 0);
}

TEST(ComputeRequest, ReadsTheUsersDecimalSeparator) {
  RecordingView accepted("3,0", "10", "3,0");
  RecordingView rejected("3.0", "10", "3,0");
  {
    // The comma applies to reading and writing alike: "3,0" is accepted, "3.0" is refused, and the
    // result is written as "0,47...". The block ends the guard's lifetime before the expectations
    // run.
    const nct::platform::ScopedDecimalSeparator comma(",");
    compute_probability(accepted);
    compute_probability(rejected);
  }
  EXPECT_EQ(accepted.result(), "0,472762909901227");
  EXPECT_EQ(rejected.messages(), std::vector<std::string>{t_message});
}

TEST(ReadNonnegativeNumber, KeepsANegativeNumberItRejects) {
  nct::testing::RecordedMessages messages;
  long double value = 0;
  EXPECT_FALSE(nct::request::read_nonnegative_number("-2", "df", value));
  // The output argument is assigned before the sign is checked, so a false return does not mean
  // that value kept its initial 0.
  EXPECT_EQ(value, -2);
  EXPECT_EQ(messages.texts, std::vector<std::string>{df_message});
}

struct FaultCase {
  std::string t, df, delta;
  std::string report;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << '"' << c.t << "\", \"" << c.df << "\", \"" << c.delta << '"';
}

class FloatingPointFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FloatingPointFaults, EndTheRequestWithItsTextAndLeaveTheResult) {
  const FaultCase& c = GetParam();
  RecordingView view(c.t, c.df, c.delta);
  try {
    compute_probability(view);
    // Reached when no exception was thrown; FAIL also returns from the test, so the checks below
    // are skipped.
    FAIL() << "no fault reported";
  } catch (const nct::platform::FloatingPointFault& fault) {
    EXPECT_EQ(nct::platform::error_report_text(fault), c.report);
  }
  EXPECT_EQ(view.result(), "result");
  EXPECT_TRUE(view.focused().empty());
  EXPECT_TRUE(view.messages().empty());
  // Exception flags are sticky, so one left set here could be taken for a fault of a later
  // computation.
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0) << "flags left behind";
}

const std::string overflow_report = "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.";

// These inputs are readable as long double, unlike "1e5000" above, so the overflow arises in the
// arithmetic. 1e3000 squared would be 1e6000 and 1e2467 squared 1e4934, both past the limit near
// 1.19e4932; 1e4932 itself lies just below it.
INSTANTIATE_TEST_SUITE_P(Overflow, FloatingPointFaults,
                         ::testing::Values(FaultCase{"1e3000", "10", "3", overflow_report},
                                           FaultCase{"-1e3000", "10", "3", overflow_report},
                                           FaultCase{"1", "1", "1e2467", overflow_report},
                                           FaultCase{"1", "1e4932", "1", overflow_report}),
    nct::testing::NameByInputs());

// A receiver whose own work raises every flag and changes the rounding, as an event loop may.
class MeddlingView final : public nct::request::CalculatorView {
 public:
  explicit MeddlingView(RecordingView& inner) : inner_(inner) {}
  std::string field_text(Field field) const override { return inner_.field_text(field); }
  void set_field_text(Field field, const std::string& text) override { inner_.set_field_text(field, text); }
  void focus_field(Field field) override { inner_.focus_field(field); }
  void show_message(std::string_view text) override {
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    std::fesetround(FE_UPWARD);
    inner_.show_message(text);
  }

 private:
  // Not owned: the wrapped view must outlive this one.
  RecordingView& inner_;
};

TEST(ComputeRequest, MessageReceiverCannotDisturbTheComputation) {
  // This input shows the no-convergence message and still writes a result, so state spoilt inside
  // show_message has a chance to show up in the result text.
  RecordingView plain("5", "10", "12");
  compute_probability(plain);
  RecordingView recorded("5", "10", "12");
  MeddlingView meddling(recorded);
  compute_probability(meddling);
  EXPECT_EQ(recorded.messages(), plain.messages());
  EXPECT_EQ(recorded.result(), plain.result());
  // The meddling may outlast the call, and flags and rounding mode belong to the thread, so both
  // are reset for the tests that follow.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

TEST(ComputeRequest, RunsAtFullPrecisionWhateverTheCallersControlWord) {
  RecordingView reference("-1", "2.5", "-0.5");
  compute_probability(reference);
  // Double precision and rounding toward zero, as other code in the process might leave the unit.
  fpu_control_t saved = 0;
  _FPU_GETCW(saved);
  // _FPU_EXTENDED and _FPU_RC_ZERO have both bits of their fields set, so they serve as masks to
  // clear precision and rounding before the new values go in. From the usual 0x037F this gives
  // 0x007F, then 0x0E7F.
  fpu_control_t control_word = (saved & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_DOUBLE | _FPU_RC_ZERO;
  _FPU_SETCW(control_word);
  RecordingView view("-1", "2.5", "-0.5");
  compute_probability(view);
  fpu_control_t after = 0;
  // Must be read before the saved word is put back, or it would show the test's own restoration.
  // The expectations wait until after that, so they run in the normal mode.
  _FPU_GETCW(after);
  _FPU_SETCW(saved);
  EXPECT_EQ(view.result(), reference.result());
  EXPECT_EQ(after, control_word) << "the caller's control word is restored";
}

}  // namespace
