// Time per evaluation on a fixed grid of the calculator's noncentral_t_probability and of the accurate
// lower tail, beside Boost.Math's noncentral t cdf on the same points: in long double, in double under
// Boost's default policy (which promotes double to long double internally) and in double without that
// promotion (promote_double<false>, plain double arithmetic throughout);
// over the whole grid, per delta band, and on 2,000 points off the grid. Then the accurate lower-tail
// quantile at p = P(T <= t) of each grid point, beside the accurate lower tail on the same points:
// their ratio is the quantile's cost in tail evaluations. Each of the hard points (grids/hard_points.hpp)
// is timed alone (hard/NAME). The accurate lower tail is also timed on the grid's and the off-grid
// points split by the method that answers them (by_method/SET/METHOD). After the runs, tables give the
// ratios (the median run's, with --benchmark_repetitions) and the split: per method the points it is
// tried first for, the points it answers and the time per evaluation on those.
//   build/bench/nct_benchmark [--benchmark_repetitions=N ...]
//   build/bench/nct_benchmark --benchmark_filter=by_method/   (the split alone)
#include "accurate/method_choice.hpp"
#include "nct/accurate/noncentral_t.hpp"
#include "calculator_method/noncentral_t.hpp"
#include "grids/hard_points.hpp"
#include "grids/timing_grid.hpp"
#include "platform/message_channel.hpp"

#include <benchmark/benchmark.h>
#include <boost/math/distributions/non_central_t.hpp>

#include <cstdio>
#include <cstdlib>
#include <limits>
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

long double calculator(const GridPoint& p) {
  return nct::calculator_method::noncentral_t_probability(p.t, p.df, p.delta);
}

long double accurate_lower_tail(const GridPoint& p) { return nct::accurate::lower_tail(p.t, p.df, p.delta).value; }

// A quantile point: p in place of t.
struct QuantilePoint {
  GridPoint grid;
  long double p;
};

long double accurate_quantile(const QuantilePoint& q) {
  return nct::accurate::lower_tail_quantile(q.p, q.grid.df, q.grid.delta).value;
}

long double accurate_lower_tail_at(const QuantilePoint& q) { return accurate_lower_tail(q.grid); }

// The grid points whose lower tail lies strictly between 0 and 1, with that tail as p.
std::vector<QuantilePoint> quantile_points(const std::vector<GridPoint>& points) {
  std::vector<QuantilePoint> quantiles;
  for (const GridPoint& g : points) {
    const nct::accurate::Result p = nct::accurate::lower_tail(g.t, g.df, g.delta);
    if (p.status == nct::accurate::Status::ok && p.value > 0 && p.value < 1) {
      quantiles.push_back({g, p.value});
    }
  }
  return quantiles;
}

using unpromoted_double = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

template <typename Real, typename Policy = boost::math::policies::policy<>>
Real boost_cdf(const GridPoint& p) {
  const boost::math::non_central_t_distribution<Real, Policy> distribution(static_cast<Real>(p.df),
                                                                            static_cast<Real>(p.delta));
  return boost::math::cdf(distribution, static_cast<Real>(p.t));
}

template <typename Point, typename Evaluate>
void time_grid(benchmark::State& state, const std::vector<Point>& points, Evaluate evaluate) {
  DiscardedMessages discarded;
  const nct::platform::MessageRoute route(discarded);
  for (auto _ : state) {
    for (const Point& p : points) {
      benchmark::DoNotOptimize(evaluate(p));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
  state.counters["time_per_evaluation"] = benchmark::Counter(
      static_cast<double>(points.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void register_benchmarks(const std::string& band, const std::vector<GridPoint>& points) {
  benchmark::RegisterBenchmark(("calculator/" + band).c_str(),
                               [points](benchmark::State& s) { time_grid(s, points, calculator); });
  benchmark::RegisterBenchmark(("accurate_lower_tail/" + band).c_str(),
                               [points](benchmark::State& s) { time_grid(s, points, accurate_lower_tail); });
  benchmark::RegisterBenchmark(("boost_long_double/" + band).c_str(),
                               [points](benchmark::State& s) { time_grid(s, points, boost_cdf<long double>); });
  benchmark::RegisterBenchmark(("boost_double/" + band).c_str(),
                               [points](benchmark::State& s) { time_grid(s, points, boost_cdf<double>); });
  benchmark::RegisterBenchmark(("boost_double_unpromoted/" + band).c_str(), [points](benchmark::State& s) {
    time_grid(s, points, boost_cdf<double, unpromoted_double>);
  });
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

// Points far out in the domain (df down to the smallest positive long double, |t| up to 1e4000 and
// down to 1e-4500, |delta| up to 1e5), among them the slowest found by random search: the four tails
// and the density at each point, timed together (each call must stay far below 10 ms).
struct ExtremePoint {
  const char* name;
  GridPoint point;
};

const std::vector<ExtremePoint> extreme_points{
    {"t_1e4000_df_0.01", {std::strtold("1e4000", nullptr), 0.01L, 1}},  // (such literals stop cppcheck)
    {"t_1e2500_df_1", {std::strtold("1e2500", nullptr), 1, 0.01L}},
    {"t_1e238_df_0.015", {2.03e238L, 0.01548L, 0}},
    {"t_100_df_0.002_delta_40", {100, 0.002L, 40}},
    {"df_5e-1030_t_2e-519", {2.004e-519L, 4.977e-1030L, 9.816L}},
    {"df_1e-2800", {3, 1e-2800L, 1}},
    {"df_smallest", {2, std::numeric_limits<long double>::denorm_min(), 1}},
    {"t_3e-3290_df_3e-1449", {-2.86386e-3290L, 3.0744e-1449L, 0.869351L}},
    {"t_1e166_df_0.003", {1.30064e166L, 0.00295657L, -0.506358L}},
    {"t_4e296_df_189_delta_646", {-4.28461e296L, 189.061L, -646.248L}},
    {"t_1e-4500_delta_1e5", {1e-4500L, 1e-3000L, 1e5L}},
};

long double accurate_tails_and_density(const GridPoint& p) {
  return nct::accurate::lower_tail(p.t, p.df, p.delta).value + nct::accurate::upper_tail(p.t, p.df, p.delta).value +
         nct::accurate::log_lower_tail(p.t, p.df, p.delta).value +
         nct::accurate::log_upper_tail(p.t, p.df, p.delta).value + nct::accurate::density(p.t, p.df, p.delta).value;
}

using nct::accurate::detail::Method;

// A point set's lower tails by method: the points each method answers, and how many it is tried first for.
struct MethodShare {
  int first = 0;
  // cppcheck-suppress unusedStructMember ; read through structured bindings, which cppcheck does not follow
  std::vector<GridPoint> answered;
};

struct MethodSplit {
  std::string set;
  std::map<Method, MethodShare> shares;
};

MethodSplit split_by_method(const std::string& set, const std::vector<GridPoint>& points) {
  MethodSplit split{set, {}};
  for (const GridPoint& p : points) {
    ++split.shares[nct::accurate::detail::method_for(p.t, p.df, p.delta)].first;
    split.shares[nct::accurate::detail::lower_tail_by_method(p.t, p.df, p.delta).method].answered.push_back(p);
  }
  return split;
}

std::string by_method_name(const MethodSplit& split, Method method) {
  return "by_method/" + split.set + "/" + std::string(nct::accurate::detail::method_name(method));
}

std::string band_name(long double delta) {
  char name[32];
  std::snprintf(name, sizeof name, "delta=%g", static_cast<double>(delta));
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> bands{"grid"};
  register_benchmarks("grid", nct::grids::grid_points());
  const std::vector<QuantilePoint> quantiles = quantile_points(nct::grids::grid_points());
  benchmark::RegisterBenchmark("accurate_quantile/grid",
                               [quantiles](benchmark::State& s) { time_grid(s, quantiles, accurate_quantile); });
  benchmark::RegisterBenchmark("accurate_lower_tail_at_quantile_points/grid", [quantiles](benchmark::State& s) {
    time_grid(s, quantiles, accurate_lower_tail_at);
  });
  for (const long double delta : nct::grids::grid_delta) {
    bands.push_back(band_name(delta));
    register_benchmarks(bands.back(), nct::grids::grid_points(false, delta));
  }
  bands.emplace_back("off_grid");
  register_benchmarks(bands.back(), nct::grids::off_grid_points());
  for (const nct::grids::HardPoint& point : nct::grids::hard_points()) {
    const std::vector<nct::grids::HardPoint> alone{point};
    benchmark::RegisterBenchmark(("hard/" + point.name).c_str(), [alone](benchmark::State& s) {
      time_grid(s, alone, nct::grids::evaluate);
    })->Unit(benchmark::kMillisecond);
  }
  const std::vector<MethodSplit> splits{split_by_method("grid", nct::grids::grid_points()),
                                        split_by_method("off_grid", nct::grids::off_grid_points())};
  for (const MethodSplit& split : splits) {
    for (const auto& [method, share] : split.shares) {
      if (!share.answered.empty()) {
        benchmark::RegisterBenchmark(by_method_name(split, method).c_str(),
                                     [points = share.answered](benchmark::State& s) {
                                       time_grid(s, points, accurate_lower_tail);
                                     });
      }
    }
  }
  for (const ExtremePoint& extreme : extreme_points) {
    const std::vector<GridPoint> one{extreme.point};
    benchmark::RegisterBenchmark((std::string("accurate_tails_and_density/") + extreme.name).c_str(),
                                 [one](benchmark::State& s) { time_grid(s, one, accurate_tails_and_density); });
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& times = reporter.seconds_per_evaluation;
  const auto nanoseconds = [&times](const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second * 1e9;
  };
  // Boost d: double under the default policy (promoted to long double inside); Boost d-np: double
  // without promotion
  std::printf("\n%-12s %11s %11s %11s %11s %11s %13s %13s %13s %13s\n", "ns per eval", "calculator", "accurate",
              "Boost ld", "Boost d", "Boost d-np", "calc/Boost d", "accu/Boost d", "accu/Boost ld", "accu/Bst d-np");
  for (const std::string& band : bands) {
    const double calculator_ns = nanoseconds("calculator/" + band);
    const double accurate_ns = nanoseconds("accurate_lower_tail/" + band);
    const double long_double_ns = nanoseconds("boost_long_double/" + band);
    const double double_ns = nanoseconds("boost_double/" + band);
    const double unpromoted_ns = nanoseconds("boost_double_unpromoted/" + band);
    if (calculator_ns > 0 && accurate_ns > 0 && long_double_ns > 0 && double_ns > 0 && unpromoted_ns > 0) {
      std::printf("%-12s %11.0f %11.0f %11.0f %11.0f %11.0f %13.3f %13.3f %13.3f %13.3f\n", band.c_str(),
                  calculator_ns, accurate_ns, long_double_ns, double_ns, unpromoted_ns, calculator_ns / double_ns,
                  accurate_ns / double_ns, accurate_ns / long_double_ns, accurate_ns / unpromoted_ns);
    }
  }
  const double quantile_ns = nanoseconds("accurate_quantile/grid");
  const double tail_ns = nanoseconds("accurate_lower_tail_at_quantile_points/grid");
  if (quantile_ns > 0 && tail_ns > 0) {
    std::printf("\naccurate lower-tail quantile at %zu grid points: %.0f ns per quantile, %.0f ns per lower tail "
                "there: %.1f tail evaluations' time\n",
                quantiles.size(), quantile_ns, tail_ns, quantile_ns / tail_ns);
  }
  std::printf("\n%-9s %-16s %6s %9s %12s\n", "points", "method", "first", "answered", "ns per eval");
  for (const MethodSplit& split : splits) {
    for (const auto& [method, share] : split.shares) {
      const double ns = nanoseconds(by_method_name(split, method));
      const std::string name(nct::accurate::detail::method_name(method));
      std::printf("%-9s %-16s %6d %9zu ", split.set.c_str(), name.c_str(), share.first, share.answered.size());
      if (ns > 0) {
        std::printf("%12.0f\n", ns);
      } else {
        std::printf("%12s\n", "-");  // not timed in this run
      }
    }
  }
  benchmark::Shutdown();
  return 0;
}
