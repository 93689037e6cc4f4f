// Test entry: every test starts from the full stop as the decimal separator, whatever the locale of
// the machine; tests of other separators set theirs explicitly.
#include "platform/number_text.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const nct::platform::ScopedDecimalSeparator full_stop(".");
  return RUN_ALL_TESTS();
}
