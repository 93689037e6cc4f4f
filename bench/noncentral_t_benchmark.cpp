// Time per evaluation of noncentral_t_probability on a fixed grid, beside Boost.Math's noncentral t
// cdf in long double and in double on the same points; over the whole grid and per delta band.
// After the runs, a table gives the ratio of our time to Boost's.
//   build/bench/nct_benchmark [--benchmark_repetitions=N ...]
#include "grids/timing_grid.hpp"
#include "distribution/noncentral_t.hpp"
#include "platform/message_channel.hpp"

#include <benchmark/benchmark.h>
#include <boost/math/distributions/non_central_t.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using nct::grids::GridPoint;

// Messages of non-converging points (delta 12) are discarded while timing.
class DiscardedMessages final : public nct::platform::MessageReceiver {
 public:
  void show_message(std::string_view /*text*/) override {}
};

long double ours(const GridPoint& p) { return nct::distribution::noncentral_t_probability(p.t, p.df, p.delta); }

template <typename Real>
Real boost_cdf(const GridPoint& p) {
  const boost::math::non_central_t_distribution<Real> distribution(static_cast<Real>(p.df),
                                                                    static_cast<Real>(p.delta));
  return boost::math::cdf(distribution, static_cast<Real>(p.t));
}

template <typename Evaluate>
void time_grid(benchmark::State& state, const std::vector<GridPoint>& points, Evaluate evaluate) {
  DiscardedMessages discarded;
  const nct::platform::MessageRoute route(discarded);
  for (auto _ : state) {
    for (const GridPoint& p : points) {
      benchmark::DoNotOptimize(evaluate(p));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
  state.counters["time_per_evaluation"] = benchmark::Counter(
      static_cast<double>(points.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void register_benchmarks(const std::string& band, const std::vector<GridPoint>& points) {
  benchmark::RegisterBenchmark(("ours/" + band).c_str(), [points](benchmark::State& s) { time_grid(s, points, ours); });
  benchmark::RegisterBenchmark(("boost_long_double/" + band).c_str(),
                               [points](benchmark::State& s) { time_grid(s, points, boost_cdf<long double>); });
  benchmark::RegisterBenchmark(("boost_double/" + band).c_str(),
                               [points](benchmark::State& s) { time_grid(s, points, boost_cdf<double>); });
}

// Keeps the time per evaluation of each run, for the ratio table.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        const auto found = run.counters.find("time_per_evaluation");
        if (found != run.counters.end()) {
          seconds_per_evaluation[run.run_name.function_name] = found->second.value;
        }
      }
    }
  }
  std::map<std::string, double> seconds_per_evaluation;
};

std::string band_name(long double delta) {
  char name[32];
  std::snprintf(name, sizeof name, "delta=%g", static_cast<double>(delta));
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> bands{"grid"};
  register_benchmarks("grid", nct::grids::grid_points());
  for (const long double delta : nct::grids::grid_delta) {
    bands.push_back(band_name(delta));
    register_benchmarks(bands.back(), nct::grids::grid_points(false, delta));
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& times = reporter.seconds_per_evaluation;
  const auto nanoseconds = [&times](const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second * 1e9;
  };
  std::printf("\n%-12s %14s %18s %14s %18s %16s\n", "band", "ours ns/eval", "Boost ld ns/eval", "Boost d ns/eval",
              "ours / Boost ld", "ours / Boost d");
  for (const std::string& band : bands) {
    const double ours_ns = nanoseconds("ours/" + band);
    const double long_double_ns = nanoseconds("boost_long_double/" + band);
    const double double_ns = nanoseconds("boost_double/" + band);
    if (ours_ns > 0 && long_double_ns > 0 && double_ns > 0) {
      std::printf("%-12s %14.0f %18.0f %14.0f %18.3f %16.3f\n", band.c_str(), ours_ns, long_double_ns, double_ns,
                  ours_ns / long_double_ns, ours_ns / double_ns);
    }
  }
  benchmark::Shutdown();
  return 0;
}
