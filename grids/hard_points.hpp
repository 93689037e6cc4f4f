// Points of the accurate library's domain where an inverse once answered wrongly with Status::ok or a
// function took seconds: the tests check the inverses' answers there (tests/accurate/inverse_test.cpp),
// the benchmark times every one (bench/noncentral_t_benchmark.cpp).
#pragma once

#include "nct/accurate/noncentral_t.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace nct::grids {

enum class AccurateFunction { lower_tail_quantile, upper_tail_quantile, noncentrality, log_lower_tail };

struct HardPoint {
  std::string name;
  AccurateFunction function;
  long double a, b, c;  // (p, df, delta) for the quantiles, (t, df, p) for noncentrality, else (t, df, delta)
};

inline accurate::Result evaluate(const HardPoint& point) {
  switch (point.function) {
    case AccurateFunction::lower_tail_quantile:
      return accurate::lower_tail_quantile(point.a, point.b, point.c);
    case AccurateFunction::upper_tail_quantile:
      return accurate::upper_tail_quantile(point.a, point.b, point.c);
    case AccurateFunction::noncentrality:
      return accurate::noncentrality(point.a, point.b, point.c);
    case AccurateFunction::log_lower_tail:
      break;
  }
  return accurate::log_lower_tail(point.a, point.b, point.c);
}

inline std::vector<HardPoint> hard_points() {
  using enum AccurateFunction;
  return {
      // P(T <= 2^9966 = 1e3000) is 1 - 1e-30000 for every delta at df = 10: no delta gives 1/2 (the
      // power of two: cppcheck cannot read literals beyond the double range)
      {"delta_where_the_tail_is_one", noncentrality, std::ldexp(1.0L, 9966), 10, 0.5L},
      // the median of a central t is 0 whatever df
      {"median_of_tiny_df", lower_tail_quantile, 0.5L, 1e-20L, 0},
      {"upper_median_of_tiny_df", upper_tail_quantile, 0.5L, 1e-3000L, 0},
      // P(T > 0) = 1/2 > p: the answer is positive (beyond the range: the mass lies beyond it)
      {"small_upper_p_at_tiny_df", upper_tail_quantile, 1e-300L, 1e-4000L, 0},
      {"isf_at_df_1e_202", upper_tail_quantile, 0.025L, 1.22956953883458920317e-202L, 2.34756627504580903587L},
      // p = lower_tail(5.5e-30, ...) and upper_tail(-6.8936, ...) as the library gave them
      {"round_trip_at_df_1e_2804", lower_tail_quantile, 6.91936114681580953669e-2804L, 2.655e-2804L, 0.02254L},
      {"upper_round_trip_at_df_1e_177", upper_tail_quantile, 2.12224598625359698204e-178L, 1.2557e-177L, -1.2756L},
      {"quantile_near_one_at_df_1e_149", lower_tail_quantile, 0.9999999999999L, 1.2e-149L, 31.76L},
      {"isf_near_one_at_df_1e_149", upper_tail_quantile, 0.9999999999999L, 1.2e-149L, 31.76L},
      {"delta_at_df_1e_2227", noncentrality, -3, 1e-2227L, 1e-4277L},
      {"delta_at_df_1e_2227_positive_t", noncentrality, 1, 1e-2227L, 1e-4277L},
      {"quantile_far_tail_df_1e_100", lower_tail_quantile, 1e-4000L, 1e-100L, 3},
      // p = lower_tail(-60, ...): the tail is flat to within p's rounding out to the range's end
      {"quantile_on_the_plateau_at_df_1e_2466", lower_tail_quantile, 0.00134989803163009452616L,
       1.83360386755484716562e-2466L, 3},
      // delta near 0 at df 1e-11: the tail's rounding once led to 30 bisections and a refusal
      {"delta_near_zero_at_df_1e_11", noncentrality, -0.0714785032667425275309L, 1.11752593997692918479e-11L,
       0.49999999994488206274L},
      {"log_tail_at_df_1e_1030", log_lower_tail, 2.004e-519L, 4.977e-1030L, 9.816L},
      {"log_tail_at_df_1e_2227", log_lower_tail, 1, 1e-2227L, 0},
  };
}

}  // namespace nct::grids
