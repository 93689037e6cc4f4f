// The accurate routines allocate nothing: every operator new in this test binary is counted, and
// evaluating each routine on the benchmark grid must count none.
#include "nct/accurate/noncentral_t.hpp"
#include "grids/timing_grid.hpp"

#include "support/counting_allocator.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AccurateNoAllocation, EveryRoutineOnTheBenchmarkGrid) {
  const auto points = nct::grids::grid_points();
  const auto one_delta = nct::grids::grid_points(false, 1);
  const long before = nct::testing::allocations_so_far();
  long double sum = 0;
  for (const auto& p : points) {
    sum += nct::accurate::lower_tail(p.t, p.df, p.delta).value + nct::accurate::upper_tail(p.t, p.df, p.delta).value +
           nct::accurate::log_lower_tail(p.t, p.df, p.delta).value +
           nct::accurate::log_upper_tail(p.t, p.df, p.delta).value + nct::accurate::density(p.t, p.df, p.delta).value;
  }
  for (const auto& p : one_delta) {
    sum += nct::accurate::lower_tail_quantile(0.25L, p.df, p.delta).value +
           nct::accurate::upper_tail_quantile(1e-8L, p.df, p.delta).value +
           nct::accurate::noncentrality(p.t, p.df, 0.3L).value;
  }
  EXPECT_EQ(nct::testing::allocations_so_far() - before, 0);
  EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
