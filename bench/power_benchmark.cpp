// Time per call of the power analysis (nct/power/power_analysis.hpp): the power, each solve and the
// intervals, on designs and alternatives typical of planning and reporting, from small to large n.
//   build/bench/nct_power_benchmark [--benchmark_repetitions=N ...]
#include "nct/power/power_analysis.hpp"

#include <benchmark/benchmark.h>

namespace {

using nct::power::Alternative;
using nct::power::Design;
using nct::power::SecondGroup;
using nct::power::Study;

const Study two_sided{Design::one_sample, Alternative::two_sided, {}};
const Study two_groups{Design::two_sample, Alternative::greater, {SecondGroup::Rule::ratio, 2}};

void power_small_n(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::power(two_sided, 20, 0.5L, 0.05L));
  }
}
void power_large_n(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::power(two_groups, 200000, 0.01L, 1e-6L));
  }
}
void sample_size_medium_effect(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::sample_size(two_sided, 0.5L, 0.05L, 0.8L));
  }
}
void sample_size_tiny_effect(benchmark::State& state) {  // n about 6e5
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::sample_size(two_groups, 0.01L, 1e-6L, 0.99L));
  }
}
void effect_size(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::effect_size(two_groups, 40, 0.05L, 0.9L));
  }
}
void significance_level(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::significance_level(two_sided, 20, 0.5L, 0.8L));
  }
}
void effect_size_interval(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(nct::power::effect_size_interval(two_sided, 21, 2.5L, 0.95L));
  }
}

BENCHMARK(power_small_n)->Unit(benchmark::kMicrosecond);
BENCHMARK(power_large_n)->Unit(benchmark::kMicrosecond);
BENCHMARK(sample_size_medium_effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(sample_size_tiny_effect)->Unit(benchmark::kMicrosecond);
BENCHMARK(effect_size)->Unit(benchmark::kMicrosecond);
BENCHMARK(significance_level)->Unit(benchmark::kMicrosecond);
BENCHMARK(effect_size_interval)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
