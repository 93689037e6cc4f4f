// The numerical core allocates nothing: every operator new in this test binary is counted, and
// evaluating the benchmark grid (points whose computation shows no message) must count none.
#include "grids/timing_grid.hpp"
#include "calculator_method/noncentral_t.hpp"
#include "platform/message_channel.hpp"

#include "support/counting_allocator.hpp"

#include <gtest/gtest.h>

namespace {

// Counts messages without allocating.
class CountedMessages final : public nct::platform::MessageReceiver {
 public:
  void show_message(std::string_view /*text*/) override { ++count; }
  int count = 0;
};

TEST(NoAllocation, CoreAllocatesNothingOnTheBenchmarkGrid) {
  const auto points = nct::grids::grid_points();
  CountedMessages messages;
  const nct::platform::MessageRoute route(messages);
  int evaluated = 0;
  for (const auto& p : points) {
    const int messages_before = messages.count;
    const long before = nct::testing::allocations_so_far();
    const long double probability = nct::calculator_method::noncentral_t_probability(p.t, p.df, p.delta);
    const long allocated = nct::testing::allocations_so_far() - before;
    // cppcheck-suppress knownConditionTrueFalse ; the core shows its messages through the route
    if (messages.count == messages_before) {
      EXPECT_EQ(allocated, 0) << "t=" << static_cast<double>(p.t) << " df=" << static_cast<double>(p.df)
                              << " delta=" << static_cast<double>(p.delta) << " p=" << static_cast<double>(probability);
      ++evaluated;
    }
  }
  EXPECT_GT(evaluated, 500);
}

}  // namespace
