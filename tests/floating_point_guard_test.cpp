// The platform's fault detection and message channel: the guard turns raised flags into faults with
// their texts, leaves the caller's floating-point environment as it found it, and the channel routes
// messages to the installed receiver.
#include "platform/floating_point_guard.hpp"
#include "platform/message_channel.hpp"
#include "support/recording_view.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <fpu_control.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace {

// what() carries the bare text; the closing full stop is added later by error_report_text, so the
// reports expected in the table below end in one and these do not.
TEST(FloatingPointFault, TextsOfTheThreeFaults) {
  using nct::platform::FloatingPointFault;
  using nct::platform::FloatingPointFaultKind;
  EXPECT_STREQ(FloatingPointFault(FloatingPointFaultKind::overflow).what(), "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ");
  EXPECT_STREQ(FloatingPointFault(FloatingPointFaultKind::zero_divide).what(), "0 による浮動小数点数除算");
  EXPECT_STREQ(FloatingPointFault(FloatingPointFaultKind::invalid_operation).what(),
               "不正な浮動小数点数演算命令");
}

// One set of flags raised together, and the report they must give. Status flags are sticky bits
// and carry no order in time, so "first" means precedence: in these rows overflow and zero divide
// each win over invalid.
struct FlagCase {
  std::string name;
  int flags;
  std::string report;
};

class PendingFault : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PendingFault, IsRaisedBeforeTheNextMessageWithTheFirstFaultsText) {
  // Declared outside the try block so that it outlives the guard and can still be checked after
  // the catch.
  nct::testing::RecordedMessages messages;
  try {
    const nct::platform::FloatingPointGuard guard;
    // Raising the flags does not itself throw; show_message is expected to find them and throw
    // before it delivers the text.
    std::feraiseexcept(GetParam().flags);
    nct::platform::show_message("not shown");
    FAIL() << "no fault reported";
  } catch (const nct::platform::FloatingPointFault& fault) {
    EXPECT_EQ(nct::platform::error_report_text(fault), GetParam().report);
  }
  EXPECT_TRUE(messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PendingFault,
    ::testing::Values(FlagCase{"overflow_then_invalid", FE_OVERFLOW | FE_INVALID, "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ."},
                      FlagCase{"zero_divide_then_invalid", FE_DIVBYZERO | FE_INVALID, "0 による浮動小数点数除算."},
                      FlagCase{"invalid", FE_INVALID, "不正な浮動小数点数演算命令."}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

// This plain test can share the fixture's name because the parameterised tests are registered
// under the prefix Flags/.
TEST(PendingFault, UnderflowAndInexactStaySilent) {
  nct::testing::RecordedMessages messages;
  const nct::platform::FloatingPointGuard guard;
  std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
  nct::platform::show_message("shown");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"shown"});
}

TEST(FloatingPointGuard, RestoresTheCallersFlagsAndControlWords) {
  std::feclearexcept(FE_ALL_EXCEPT);
  // The caller's flags differ from the pair raised inside the block, so the check afterwards
  // detects both a lost flag and a leaked one.
  std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
  // A rounding mode other than the default shows that the guard switches to nearest and later
  // switches back.
  std::fesetround(FE_UPWARD);
  fpu_control_t control_word_before = 0;
  _FPU_GETCW(control_word_before);
  // The x87 unit and SSE have separate control registers, so each is saved and compared. MXCSR
  // also holds the SSE status flags.
  const unsigned mxcsr_before = _mm_getcsr();
  {
    const nct::platform::FloatingPointGuard guard;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "the computation starts with clear flags";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_TRUE(nct::platform::runs_at_full_precision_to_nearest());
    // No message follows, so these flags must vanish at the end of the scope without a fault.
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO);
  }
  fpu_control_t control_word_after = 0;
  _FPU_GETCW(control_word_after);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT | FE_UNDERFLOW);
  EXPECT_EQ(control_word_after, control_word_before);
  EXPECT_EQ(_mm_getcsr(), mxcsr_before);
  // The environment belongs to the whole thread; without this reset the upward rounding would
  // reach later tests.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

TEST(FloatingPointGuard, LeavesNoFlagWhereTheCallerHadNone) {
  std::feclearexcept(FE_ALL_EXCEPT);
  {
    const nct::platform::FloatingPointGuard guard;
    std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_INEXACT);
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

// A text that already ends in a full stop must not get a second one.
TEST(ErrorReportText, AppendsAFullStopUnlessThereIsOne) {
  EXPECT_EQ(nct::platform::error_report_text(std::runtime_error("abc")), "abc.");
  EXPECT_EQ(nct::platform::error_report_text(std::runtime_error("abc.")), "abc.");
}

TEST(MessageRoute, SendsMessagesToTheInnermostReceiverAndRestoresTheOuter) {
  nct::testing::RecordedMessages outer;
  nct::platform::show_message("first");
  {
    // The inner receiver takes over for its own lifetime only, so the nested scope decides where
    // "second" and "third" go.
    nct::testing::RecordedMessages inner;
    nct::platform::show_message("second");
    EXPECT_EQ(inner.texts, std::vector<std::string>{"second"});
  }
  nct::platform::show_message("third");
  EXPECT_EQ(outer.texts, (std::vector<std::string>{"first", "third"}));
}

}  // namespace
