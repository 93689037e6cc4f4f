// What the power analysis window draws, computed without any window toolkit: the densities of the
// test statistic under the null hypothesis (central t) and under the alternative (noncentral t with
// the design's delta), the critical values, and the areas α (the null density over the rejection
// region) and β (the alternative density over the acceptance region).
#pragma once

#include "nct/power/power_analysis.hpp"

#include <optional>
#include <vector>

namespace nct::power_window {

struct Point {
  double x;
  double y;
};
using Polyline = std::vector<Point>;

struct TestPicture {
  double left;                          // the t range drawn
  double right;
  double peak;                          // the highest density drawn
  Polyline null_density;                // central t with df degrees of freedom
  Polyline alternative_density;         // noncentral t with df and delta
  std::vector<double> critical_values;  // ascending: one, or two for both tails
  std::vector<Polyline> alpha_areas;    // the null density over each part of the rejection region
  Polyline beta_area;                   // the alternative density over the acceptance region
};

// The picture of the test that `outline` describes (its df, delta and critical values). Each density
// is sampled densely over its own central 99 % and coarsely over the whole range, so neither is lost
// when the two lie far apart. Nothing where the outline has no numbers.
std::optional<TestPicture> test_picture(const nct::power::TestOutline& outline);

// Power against whole sample sizes n (n1 for two samples) from the design's smallest n to about twice
// `n` (at most `points` of them, evenly spaced), at effect size d and level alpha. It ends where the power has no
// number (delta beyond the supported range); empty where the study, d or alpha give none at all.
Polyline power_curve(const nct::power::Study& study, long double n, long double d, long double alpha, int points);

}  // namespace nct::power_window
