// Valid arguments leave no overflow, division-by-zero or invalid-operation flag
// raised: a caller that checks the floating-point environment after a batch
// sees only what its own code did.
#include "nct/accurate/noncentral_t.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

constexpr int fault_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double largest = std::numeric_limits<long double>::max();

std::string flag_names(int flags) {
  std::string names;
  if ((flags & FE_OVERFLOW) != 0) {
    names += " overflow";
  }
  if ((flags & FE_DIVBYZERO) != 0) {
    names += " divide-by-zero";
  }
  if ((flags & FE_INVALID) != 0) {
    names += " invalid";
  }
  return names;
}

TEST(AccurateFloatingPointFlags, NoneRaisedByTheTailsAndTheDensity) {
  for (const long double t :
       {-infinity, -1e4L, -3.0L, -1e-300L, 0.0L, 0.5L, 40.0L, 1e6L, infinity}) {
    for (const long double df : {0.01L, 0.0626L, 1.0L, 10.0L, 1e12L, 1e300L,
                                 std::ldexp(1.0L, 16277), largest, infinity}) {
      for (const long double delta :
           {-1e5L, -143.4L, -1.0L, 0.0L, 3.0L, 900.0L, 1e4L}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        for (const auto function : {nct::accurate::lower_tail, nct::accurate::upper_tail, nct::accurate::log_lower_tail,
                                    nct::accurate::log_upper_tail, nct::accurate::density, nct::accurate::log_density}) {
          static_cast<void>(function(t, df, delta));  // only the flags matter here
        }
        const int raised = std::fetestexcept(fault_flags);
        EXPECT_EQ(raised, 0)
            << "tails or density at t " << static_cast<double>(t) << " df "
            << static_cast<double>(df) << " delta "
            << static_cast<double>(delta) << ":" << flag_names(raised);
      }
    }
  }
}

} // namespace
