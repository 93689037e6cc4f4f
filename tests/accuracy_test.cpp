// Agreement with Boost.Math's noncentral t cdf (long double) over the accuracy grid. Where the twin
// series converges the two agree to within the bound measured for docs/accuracy.md: the largest gap,
// 6.5e-11, is the 20-level normal tail fraction near |delta| = 2.5, kept by design.
#include "tools/accuracy/accuracy_grid.hpp"

#include <gtest/gtest.h>

namespace {

constexpr long double converged_agreement_bound = 1e-10L;

TEST(AccuracyAgainstBoost, ConvergedRegionAgreesWithinTheMeasuredBound) {
  int converged = 0;
  for (const auto& c : nct::accuracy::compare_grid()) {
    ASSERT_TRUE(c.peer.has_value());
    if (c.outcome != nct::accuracy::Outcome::converged) {
      continue;
    }
    ++converged;
    EXPECT_LE(c.absolute_difference(), converged_agreement_bound)
        << "t=" << static_cast<double>(c.t) << " df=" << static_cast<double>(c.df)
        << " delta=" << static_cast<double>(c.delta) << " ours=" << static_cast<double>(c.ours)
        << " Boost=" << static_cast<double>(*c.peer);
  }
  EXPECT_GT(converged, 14000);
}

TEST(AccuracyAgainstBoost, OnlyLargeNoncentralitiesRunOutOfPasses) {
  for (const auto& c : nct::accuracy::compare_grid()) {
    if (c.outcome != nct::accuracy::Outcome::converged) {
      EXPECT_EQ(c.outcome, nct::accuracy::Outcome::no_convergence);
      EXPECT_GE(std::fabs(c.delta), 8) << "t=" << static_cast<double>(c.t) << " df=" << static_cast<double>(c.df);
    }
  }
}

}  // namespace
