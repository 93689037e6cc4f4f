// Cost per call of the platform's correctly rounded e^x, ln x and x^y beside the C library's expl,
// logl and powl (and the accurate routines' own e^x and e^x - 1, accurate/exponential.hpp, beside expl
// and expm1l), on 4,096 arguments of the kinds the calculator's method passes: e^x of -d^2/2 and of
// log-beta sums (x in [-40, 0]), ln of (0, 60], and (1 - x)^(df/2) with a base in (0, 1) and an
// exponent in [0.25, 500]; e^x - 1 on [-1/2, 3], where the quadratures' nodes take it.
//   build/bench/nct_elementary_benchmark [--benchmark_repetitions=N ...]
#include "accurate/exponential.hpp"
#include "platform/elementary_functions.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Arguments {
  std::vector<long double> exp;
  std::vector<long double> ln;
  std::vector<long double> base;
  std::vector<long double> exponent;
  std::vector<long double> expm1;
};

const Arguments& arguments() {
  static const Arguments a = [] {
    Arguments made;
    constexpr int count = 4096;
    for (int i = 0; i < count; ++i) {
      // A Kronecker sequence: well spread, the same on every run.
      const auto u = [i](long double step) { return std::fmod(static_cast<long double>(i + 1) * step, 1.0L); };
      made.exp.push_back(-40 * u(0.6180339887498948482L));
      made.ln.push_back(60 * u(0.7548776662466927600L) + 1e-6L);
      made.base.push_back(u(0.5698402909980532659L) + 1e-9L);
      made.exponent.push_back(0.25L + 500 * u(0.4142135623730950488L) * u(0.3247179572447460260L));
      made.expm1.push_back(-0.5L + 3.5L * u(0.2360679774997896964L));
    }
    return made;
  }();
  return a;
}

template <typename Function>
void time_calls(benchmark::State& state, const std::vector<long double>& x, Function f) {
  for (auto _ : state) {
    for (const long double v : x) {
      benchmark::DoNotOptimize(f(v));
    }
  }
  state.counters["time_per_call"] = benchmark::Counter(static_cast<double>(x.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

template <typename Function>
void time_power(benchmark::State& state, Function f) {
  const Arguments& a = arguments();
  for (auto _ : state) {
    for (std::size_t i = 0; i < a.base.size(); ++i) {
      benchmark::DoNotOptimize(f(a.base[i], a.exponent[i]));
    }
  }
  state.counters["time_per_call"] = benchmark::Counter(static_cast<double>(a.base.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void platform_exp(benchmark::State& s) { time_calls(s, arguments().exp, nct::platform::exp); }
void c_library_expl(benchmark::State& s) { time_calls(s, arguments().exp, [](long double x) { return expl(x); }); }
void accurate_exponential(benchmark::State& s) {
  time_calls(s, arguments().exp, nct::accurate::detail::exponential);
}
void accurate_exponential_minus_one(benchmark::State& s) {
  time_calls(s, arguments().expm1, nct::accurate::detail::exponential_minus_one);
}
void c_library_expm1l(benchmark::State& s) {
  time_calls(s, arguments().expm1, [](long double x) { return expm1l(x); });
}
void platform_ln(benchmark::State& s) { time_calls(s, arguments().ln, nct::platform::ln); }
void c_library_logl(benchmark::State& s) { time_calls(s, arguments().ln, [](long double x) { return logl(x); }); }
void platform_power(benchmark::State& s) { time_power(s, nct::platform::power); }
void c_library_powl(benchmark::State& s) {
  time_power(s, [](long double x, long double y) { return powl(x, y); });
}

BENCHMARK(platform_exp);
BENCHMARK(c_library_expl);
BENCHMARK(accurate_exponential);
BENCHMARK(accurate_exponential_minus_one);
BENCHMARK(c_library_expm1l);
BENCHMARK(platform_ln);
BENCHMARK(c_library_logl);
BENCHMARK(platform_power);
BENCHMARK(c_library_powl);

}  // namespace

BENCHMARK_MAIN();
