// Time per call of the power analysis (nct/power/power_analysis.hpp): the power, each solve and the
// intervals, on designs and alternatives typical of planning and reporting, from small to large n.
//   build/bench/nct_power_benchmark [--benchmark_repetitions=N ...]
#include "nct/power/power_analysis.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using nct::power::Alternative;
using nct::power::Design;
using nct::power::SecondGroup;
using nct::power::Study;

const Study two_sided{Design::one_sample, Alternative::two_sided, {}};
const Study two_groups{Design::two_sample, Alternative::greater, {SecondGroup::Rule::ratio, 2}};

// Each call, by name; the status is part of what is timed, the result is discarded.
const std::vector<std::pair<const char*, std::function<void()>>> calls{
    {"power_small_n", [] { benchmark::DoNotOptimize(nct::power::power(two_sided, 20, 0.5L, 0.05L)); }},
    {"power_large_n", [] { benchmark::DoNotOptimize(nct::power::power(two_groups, 200000, 0.01L, 1e-6L)); }},
    {"sample_size_medium_effect",
     [] { benchmark::DoNotOptimize(nct::power::sample_size(two_sided, 0.5L, 0.05L, 0.8L)); }},
    {"sample_size_tiny_effect",  // n about 6e5
     [] { benchmark::DoNotOptimize(nct::power::sample_size(two_groups, 0.01L, 1e-6L, 0.99L)); }},
    {"effect_size", [] { benchmark::DoNotOptimize(nct::power::effect_size(two_groups, 40, 0.05L, 0.9L)); }},
    {"significance_level",
     [] { benchmark::DoNotOptimize(nct::power::significance_level(two_sided, 20, 0.5L, 0.8L)); }},
    {"effect_size_interval",
     [] { benchmark::DoNotOptimize(nct::power::effect_size_interval(two_sided, 21, 2.5L, 0.95L)); }},
};

void time_call(benchmark::State& state, const std::function<void()>& call) {
  for (auto _ : state) {
    call();
  }
  state.SetItemsProcessed(state.iterations());  // calls per second beside the time per call
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [name, call] : calls) {
    benchmark::RegisterBenchmark(name, [&call = call](benchmark::State& state) { time_call(state, call); })
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
