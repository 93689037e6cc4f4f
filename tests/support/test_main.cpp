// Test entry: every test starts from the full stop as the decimal separator, whatever the locale of
// the machine; tests of other separators set theirs explicitly.
#include "platform/number_text.hpp"

#include <gtest/gtest.h>

namespace {

class FullStopSeparator final : public ::testing::Environment {
 public:
  void SetUp() override { nct::platform::set_decimal_separator("."); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new FullStopSeparator);
  return RUN_ALL_TESTS();
}
