// The fixed (t, df, delta) grid on which the benchmark times the core beside Boost.Math and the
// allocation test checks that the core allocates nothing, and a fixed set of points off it.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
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

// 2,000 points between and beyond the grid's, spread evenly by a Kronecker sequence (the fractional
// parts of k (√2 - 1), k (√3 - 1), k (√5 - 2)): t from -3 to 10 (to 0.01), df from 0.5 to 1000
// log-uniform (to 0.1, so mostly neither whole nor half-whole), delta from -2 to 12 (to 0.1).
inline std::vector<GridPoint> off_grid_points() {
  constexpr std::array<long double, 3> steps{0.414213562373095048801688724209698079L,
                                             0.732050807568877293527446341505872367L,
                                             0.236067977499789696409173668731276235L};
  constexpr int count = 2000;
  std::vector<GridPoint> points;
  points.reserve(count);
  for (int k = 1; k <= count; ++k) {
    std::array<long double, 3> u{};
    for (std::size_t i = 0; i < u.size(); ++i) {
      u[i] = k * steps[i] - std::floor(k * steps[i]);
    }
    const long double t = std::round((-3 + 13 * u[0]) * 100) / 100;
    const long double df = std::round(0.5L * std::pow(2000.0L, u[1]) * 10) / 10;
    const long double delta = std::round((-2 + 14 * u[2]) * 10) / 10;
    points.push_back({t, df, delta});
  }
  return points;
}

}  // namespace nct::grids
