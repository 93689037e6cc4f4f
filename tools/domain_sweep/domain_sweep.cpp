// Sweeps the accurate functions over their whole domain and reports what a user could meet wrong or
// slow: points (t, df, delta) with df log-uniform between two powers of ten, t of either sign
// log-uniform from 1e-3 to 1e5 (one point in ten from 1e-4000 to 1e4000), delta uniform to ±10 (one
// in five log-uniform to ±1e5). At each point: both tails with Status::ok and finite; lower + upper - 1
// within 1e-15 where both are at least 1e-300; the quantile of the smaller tail answered (a refusal is
// counted), finite, and its tail back within 1e-13 (plus q's spacing below the normal range) plus the
// tail's change over 8 ulps of the answer;
// the noncentrality of the lower tail answered and finite where ok; and each call's CPU time.
//   build/tools/domain_sweep/nct_domain_sweep [POINTS [SEED [LOG10_DF_FROM LOG10_DF_TO]]]
// (defaults 8000, 1, -4950, 4930). Lines for every fault and every call above 10 ms of CPU, then a
// summary; the exit status is 1 if any fault was found.
#include "nct/accurate/noncentral_t.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>

namespace {

using nct::accurate::Result;
using nct::accurate::Status;

constexpr long double one_ulp = 1.0842021724855044340e-19L;  // 2^-63

double cpu_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct Point {
  long double t, df, delta;
};

struct Tally {
  long faults = 0;
  long refusals = 0;
  long slow_calls = 0;
  double slowest_ms = 0;
  long double worst_sum = 0;
};

void report(const char* what, const Point& p) {
  std::printf("%s at t = %.21Lg, df = %.21Lg, delta = %.21Lg\n", what, p.t, p.df, p.delta);
}

// Calls `call`, counts it as slow above 10 ms of CPU, and returns its result.
template <class Call>
Result timed(const char* name, const Point& p, Tally& tally, const Call& call) {
  const double start = cpu_milliseconds();
  const Result r = call();
  const double elapsed = cpu_milliseconds() - start;
  if (elapsed > tally.slowest_ms) {
    tally.slowest_ms = elapsed;
  }
  if (elapsed > 10) {
    ++tally.slow_calls;
    std::printf("%.1f ms in %s ", elapsed, name);
    report("", p);
  }
  return r;
}

void check(const Point& p, Tally& tally) {
  const Result lower = timed("lower_tail", p, tally, [&] { return nct::accurate::lower_tail(p.t, p.df, p.delta); });
  const Result upper = timed("upper_tail", p, tally, [&] { return nct::accurate::upper_tail(p.t, p.df, p.delta); });
  if (lower.status != Status::ok || upper.status != Status::ok || !std::isfinite(lower.value) ||
      !std::isfinite(upper.value)) {
    ++tally.faults;
    report("a tail not ok or not finite", p);
    return;
  }
  if (lower.value >= 1e-300L && upper.value >= 1e-300L) {
    const long double sum_error = std::fabs(lower.value + upper.value - 1);
    tally.worst_sum = std::fmax(tally.worst_sum, sum_error);
    if (sum_error > 1e-15L) {
      ++tally.faults;
      report("tails that do not add up", p);
    }
  }
  const bool use_upper = lower.value > 0.5L;
  const long double q = use_upper ? upper.value : lower.value;
  if (!(q > 0) || !(lower.value < 1)) {
    return;
  }
  const auto tail = use_upper ? nct::accurate::upper_tail : nct::accurate::lower_tail;
  const Result quantile = timed("quantile", p, tally, [&] {
    return (use_upper ? nct::accurate::upper_tail_quantile : nct::accurate::lower_tail_quantile)(q, p.df, p.delta);
  });
  if (quantile.status != Status::ok) {
    ++tally.refusals;
    report("a quantile refused", p);
  } else if (!std::isfinite(quantile.value)) {
    ++tally.faults;
    report("an infinite quantile with Status::ok", p);
  } else {
    const long double back = tail(quantile.value, p.df, p.delta).value;
    const long double f = nct::accurate::density(quantile.value, p.df, p.delta).value;
    // (q below the normal range is known only to its spacing there)
    const long double q_spacing = 2 * std::numeric_limits<long double>::denorm_min();
    if (std::fabs(back - q) > 1e-13L * q + q_spacing + 8 * f * std::fabs(quantile.value) * one_ulp) {
      ++tally.faults;
      report("a quantile whose tail misses p", p);
    }
  }
  const Result delta =
      timed("noncentrality", p, tally, [&] { return nct::accurate::noncentrality(p.t, p.df, lower.value); });
  if (delta.status == Status::no_accurate_answer) {
    ++tally.refusals;
    report("a noncentrality refused", p);
  } else if (delta.status == Status::ok && !std::isfinite(delta.value)) {
    ++tally.faults;
    report("an infinite noncentrality with Status::ok", p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long points = argc > 1 ? std::atol(argv[1]) : 8000;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
  const long double log_df_from = argc > 4 ? std::strtold(argv[3], nullptr) : -4950;
  const long double log_df_to = argc > 4 ? std::strtold(argv[4], nullptr) : 4930;
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<long double> uniform(0, 1);
  const auto sign = [&] { return uniform(generator) < 0.5L ? -1.0L : 1.0L; };
  Tally tally;
  for (long i = 0; i < points; ++i) {
    Point p{};
    p.df = std::pow(10.0L, log_df_from + (log_df_to - log_df_from) * uniform(generator));
    p.t = sign() * std::pow(10.0L, -3 + 8 * uniform(generator));
    if (uniform(generator) < 0.1L) {
      p.t = sign() * std::pow(10.0L, -4000 + 8000 * uniform(generator));
    }
    p.delta = sign() * (uniform(generator) < 0.8L ? 10 * uniform(generator) : std::pow(10.0L, 5 * uniform(generator)));
    check(p, tally);
  }
  std::printf("%ld points, df 1e%.0Lf to 1e%.0Lf: %ld faults, %ld refusals; |lower + upper - 1| <= %.3Lg; "
              "%ld calls above 10 ms of CPU, slowest %.2f ms\n",
              points, log_df_from, log_df_to, tally.faults, tally.refusals, tally.worst_sum, tally.slow_calls,
              tally.slowest_ms);
  return tally.faults == 0 ? 0 : 1;
}
