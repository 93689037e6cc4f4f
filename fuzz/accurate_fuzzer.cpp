// libFuzzer target over every public function of the accurate library (nct/accurate/noncentral_t.hpp).
// For a point (t, df, delta) with t finite, df > 0 and |delta| <= max_noncentrality it checks:
//  - every tail, log and density answers with Status::ok and a finite value (logs finite too: a tail
//    at a finite t is positive; in the normal limit a log below the long double range is -infinity);
//  - lower + upper = 1 within 1e-15 where both are at least 1e-300;
//  - each log against the log of its tail where the tail is a normal number (1e-15 relative to the
//    tail, plus the log's own rounding), and below the normal range where the tail underflows;
//  - ln f against the density likewise;
//  - the density against the derivative of the smaller tail, where two central differences agree
//    (the derivative is then well conditioned);
//  - the quantile of the smaller tail's value: with Status::ok, a finite t whose tail matches that
//    value within 1e-13 (plus p's own spacing where p is below the normal range) plus the tail's
//    change over the rounding of t, or an infinity only where the tail at the largest long double on
//    that side is still short of p; back at t itself where the problem is well conditioned
//    (P / |t f(t)| below 1e6);
//  - the noncentrality that gives the lower tail's value, checked in the same way;
//  - any other status only no_accurate_answer (and not_reachable for the noncentrality).
//
// Input: three 80-bit numbers of 10 bytes each (eight bytes of significand, then sign and exponent;
// the explicit integer bit is set from the exponent), read as t, df and delta; df is taken as |df|,
// a delta beyond the range is folded into it, and an input that gives no valid point is skipped.
#include "nct/accurate/noncentral_t.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using nct::accurate::Result;
using nct::accurate::Status;

constexpr long double largest = std::numeric_limits<long double>::max();
constexpr long double smallest_normal = std::numeric_limits<long double>::min();
constexpr long double rounding = 1.0842021724855044340e-19L;  // 2^-63, one ulp of a long double relative

long double point_t = 0;
long double point_df = 0;
long double point_delta = 0;

void check(bool condition, const char* property) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n  at t = %.21Lg, df = %.21Lg, delta = %.21Lg\n", property, point_t,
                 point_df, point_delta);
    std::abort();
  }
}

long double read_number(const std::uint8_t* bytes) {
  std::uint64_t significand = 0;
  std::uint16_t sign_and_exponent = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&sign_and_exponent, bytes + 8, sizeof sign_and_exponent);
  const int exponent = sign_and_exponent & 0x7FFF;
  if (exponent == 0x7FFF) {
    return std::numeric_limits<long double>::quiet_NaN();
  }
  // normal numbers carry the integer bit, denormals (exponent 0) do not
  significand = exponent == 0 ? significand & ~(std::uint64_t{1} << 63) : significand | (std::uint64_t{1} << 63);
  const long double magnitude = std::ldexp(static_cast<long double>(significand), std::max(exponent, 1) - 16383 - 63);
  return (sign_and_exponent & 0x8000) != 0 ? -magnitude : magnitude;
}

// |a - b| <= tolerance, for logs of tails: the tail's relative error plus the rounding of the log.
bool logs_agree(long double log_value, long double log_reference, long double relative) {
  return std::fabs(log_value - log_reference) <= relative + 4 * rounding * std::fabs(log_reference);
}

Result checked_ok(Result r, const char* property) {
  check(r.status == Status::ok, property);
  return r;
}

void check_tails() {
  const long double t = point_t;
  const long double df = point_df;
  const long double delta = point_delta;
  const long double lower = checked_ok(nct::accurate::lower_tail(t, df, delta), "lower_tail is ok").value;
  const long double upper = checked_ok(nct::accurate::upper_tail(t, df, delta), "upper_tail is ok").value;
  const long double log_lower = checked_ok(nct::accurate::log_lower_tail(t, df, delta), "log_lower_tail is ok").value;
  const long double log_upper = checked_ok(nct::accurate::log_upper_tail(t, df, delta), "log_upper_tail is ok").value;
  const long double f = checked_ok(nct::accurate::density(t, df, delta), "density is ok").value;
  const long double log_f = checked_ok(nct::accurate::log_density(t, df, delta), "log_density is ok").value;
  check(lower >= 0 && lower <= 1 && upper >= 0 && upper <= 1, "tails lie in [0, 1]");
  // In the normal limit a log below the long double range is -infinity: -(t - delta)²/2 from
  // |t| >= 2^8190.
  const bool log_may_overflow = df >= std::ldexp(1.0L, 16278) && std::fabs(t) >= std::ldexp(1.0L, 8190);
  const auto finite_log = [&](long double log_value) {
    return std::isfinite(log_value) || (log_may_overflow && log_value == -std::numeric_limits<long double>::infinity());
  };
  check(finite_log(log_lower) && finite_log(log_upper) && log_lower <= 0 && log_upper <= 0,
        "logs of tails are finite (or below the range in the normal limit) and not positive");
  check(std::isfinite(f) && f >= 0, "the density is finite and not negative");
  check(finite_log(log_f), "ln f is finite (or below the range in the normal limit)");
  if (lower >= 1e-300L && upper >= 1e-300L) {
    check(std::fabs(lower + upper - 1) <= 1e-15L, "lower + upper = 1");
  }
  for (const auto& [tail, log_tail] : {std::pair{lower, log_lower}, std::pair{upper, log_upper}, std::pair{f, log_f}}) {
    if (tail >= smallest_normal) {
      check(logs_agree(log_tail, std::log(tail), 1e-15L), "a log agrees with its value");
    } else {
      check(log_tail < std::log(smallest_normal) + 1e-15L, "a log below the normal range where its value underflows");
    }
  }
}

// The density against -d/dt of the smaller tail by central differences at steps h and h/2, where the
// two agree to 1e-6 and the tails' own error (1e-15 relative) is small against the difference.
void check_density_against_derivative() {
  const long double t = point_t;
  const long double df = point_df;
  const long double delta = point_delta;
  const long double f = nct::accurate::density(t, df, delta).value;
  const bool upper = nct::accurate::lower_tail(t, df, delta).value > 0.5L;
  const auto tail = upper ? nct::accurate::upper_tail : nct::accurate::lower_tail;
  const long double p = tail(t, df, delta).value;
  // (a subnormal density cannot be told from the slope of a tail that changes by less than a part in
  // 1e4930 over the step p/f)
  if (!(p >= smallest_normal) || (f > 0 && f < smallest_normal)) {
    return;
  }
  // below the tail's scale of change, p/f; 1 where f is 0 (a density lost to 0 then shows against a
  // derivative that is not)
  const long double scale = f > 0 ? p / f : 1;
  const long double h = 1e-4L * std::fmax(std::fabs(t), scale);
  const auto slope = [&](long double step) {
    const long double difference = tail(t + step, df, delta).value - tail(t - step, df, delta).value;
    return (upper ? -difference : difference) / (2 * step);
  };
  const long double coarse = slope(h);
  const long double fine = slope(h / 2);
  const long double noise = 4e-15L * p / h;  // the tails' error over the step
  if (!(std::isfinite(coarse) && std::isfinite(fine)) || std::fabs(coarse - fine) > 1e-6L * std::fabs(fine) ||
      noise > 1e-7L * std::fabs(fine)) {
    return;  // not well conditioned here
  }
  // Richardson's extrapolation of the two, whose error the agreement bounds
  const long double derivative = (4 * fine - coarse) / 3;
  // (a density of 0 stands for one below the normal range)
  const long double allowed = 1e-6L * derivative + smallest_normal;
  check(std::fabs(f - derivative) <= allowed, "the density is the tail's derivative");
}

// A quantile's answer: the tail at a finite answer matches p; an infinite one only where the tail at
// the largest long double on that side has not reached p. Where P / |t f| is moderate, back at t.
void check_quantile(bool upper, long double p) {
  const long double df = point_df;
  const long double delta = point_delta;
  const Result r = (upper ? nct::accurate::upper_tail_quantile : nct::accurate::lower_tail_quantile)(p, df, delta);
  if (r.status != Status::ok) {
    check(r.status == Status::no_accurate_answer, "a quantile's status is ok or no_accurate_answer");
    return;
  }
  check(!std::isnan(r.value), "a quantile with Status::ok is a number");
  const auto tail = upper ? nct::accurate::upper_tail : nct::accurate::lower_tail;
  if (std::isinf(r.value)) {
    const long double at_limit = tail(std::copysign(largest, r.value), df, delta).value;
    check(upper == (r.value > 0) ? at_limit > p : at_limit < p, "an infinite quantile lies beyond the range");
    return;
  }
  const long double back = tail(r.value, df, delta).value;
  const long double f_answer = nct::accurate::density(r.value, df, delta).value;
  // a p below the normal range is known only to its spacing there, relative p_spacing
  const long double p_spacing = 2 * std::numeric_limits<long double>::denorm_min() / p;
  const long double allowed = (1e-13L + p_spacing) * p + 8 * f_answer * std::fabs(r.value) * rounding;
  check(std::fabs(back - p) <= allowed, "the tail at a quantile matches p");
  const long double t = point_t;
  const long double f = nct::accurate::density(t, df, delta).value;
  if (t != 0 && f >= smallest_normal) {
    const long double condition = p / (std::fabs(t) * f);  // relative change of t per relative change of P
    if (condition < 1e6L) {
      check(std::fabs(r.value - t) <= ((1e-13L + p_spacing) * condition + 1e-16L) * std::fabs(t),
            "the quantile comes back to t");
    }
  }
}

// The noncentrality that gives p = P(T <= t): the tail at the answer matches p within 1e-13 plus its
// change over the rounding of the answer (measured by a difference).
void check_noncentrality(long double p) {
  const long double t = point_t;
  const long double df = point_df;
  const Result r = nct::accurate::noncentrality(t, df, p);
  if (r.status != Status::ok) {
    check(r.status == Status::no_accurate_answer || r.status == Status::not_reachable,
          "a noncentrality's status is ok, not_reachable or no_accurate_answer");
    return;
  }
  check(std::isfinite(r.value) && std::fabs(r.value) <= nct::accurate::max_noncentrality,
        "a noncentrality with Status::ok lies in the range");
  const bool small = p <= 0.5L;
  const auto log_tail = [&](long double delta) {
    return (small ? nct::accurate::log_lower_tail(t, df, delta) : nct::accurate::log_upper_tail(t, df, delta)).value;
  };
  const long double log_q = small ? std::log(p) : std::log1p(-p);
  // the slope from a neighbour inside the domain (at delta near ±max_noncentrality, on its inner side)
  const long double step = std::ldexp(std::fmax(1.0L, std::fabs(r.value)), -40);
  const long double neighbour = std::fabs(r.value + step) <= nct::accurate::max_noncentrality ? r.value + step
                                                                                               : r.value - step;
  const long double log_slope = std::fabs(log_tail(neighbour) - log_tail(r.value)) / step;
  const long double p_spacing = 2 * std::numeric_limits<long double>::denorm_min() / std::fmin(p, 1 - p);
  const long double allowed = 1e-13L + p_spacing + 8 * log_slope * std::fmax(1.0L, std::fabs(r.value)) * rounding;
  check(std::fabs(log_tail(r.value) - log_q) <= allowed, "the tail at a noncentrality matches p");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 30) {
    return 0;
  }
  point_t = read_number(data);
  point_df = std::fabs(read_number(data + 10));
  point_delta = read_number(data + 20);
  if (std::fabs(point_delta) > nct::accurate::max_noncentrality && std::isfinite(point_delta)) {
    point_delta = std::fmod(point_delta, nct::accurate::max_noncentrality);
  }
  if (!std::isfinite(point_t) || !(point_df > 0) || !std::isfinite(point_df) || !std::isfinite(point_delta)) {
    return 0;
  }
  check_tails();
  check_density_against_derivative();
  const long double lower = nct::accurate::lower_tail(point_t, point_df, point_delta).value;
  const long double upper = nct::accurate::upper_tail(point_t, point_df, point_delta).value;
  // the smaller tail as p (the larger is 1 - it, rounded)
  const long double p = lower > 0.5L ? upper : lower;
  if (p > 0 && lower < 1) {
    check_quantile(lower > 0.5L, p);
    check_noncentrality(lower);
  }
  return 0;
}
