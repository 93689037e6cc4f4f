// The fixed (t, df, delta) grid on which the benchmark times the core beside Boost.Math and the
// allocation test checks that the core allocates nothing.
#pragma once

#include <array>
#include <vector>

namespace nct::grids {

inline constexpr std::array<long double, 9> grid_t{-3, -1, 0, 0.5L, 1, 2, 3, 5, 10};
inline constexpr std::array<long double, 9> grid_df{0.5L, 1, 2.5L, 5, 10, 20.5L, 41, 60, 1000};
inline constexpr std::array<long double, 8> grid_delta{-2, -0.5L, 0, 0.5L, 1, 3, 8, 12};

struct GridPoint {
  long double t;
  long double df;
  long double delta;
};

// Every grid point whose delta is `delta`, or the whole grid when `all_deltas`.
inline std::vector<GridPoint> grid_points(bool all_deltas = true, long double delta = 0) {
  std::vector<GridPoint> points;
  for (const long double d : grid_delta) {
    if (!all_deltas && d != delta) {
      continue;
    }
    for (const long double t : grid_t) {
      for (const long double df : grid_df) {
        points.push_back({t, df, d});
      }
    }
  }
  return points;
}

}  // namespace nct::grids
