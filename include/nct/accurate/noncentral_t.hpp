// The noncentral t distribution computed accurately everywhere: both tails with relative accuracy,
// their logarithms far below the long double range, the density and its logarithm, quantiles and the
// noncentrality that gives a probability. Plain functions of long double, no state, no allocation.
//
// These routines stand beside the calculator's own method (calculator_method/noncentral_t.hpp) and
// do not change it. T = (Z + delta) / sqrt(V / df) with Z standard normal and V chi-square with df
// degrees of freedom, independent.
//
// Domain: any finite t (t = ±infinity gives the limits), any real df > 0 from the smallest positive long
// double (as df → 0, P(T <= t) → Φ(-delta) for t > 0, the mass of T running to ±infinity) up to the
// largest (the normal limit Z + delta takes over smoothly), |delta| <= max_noncentrality. Anything
// else, or a NaN argument, gives Status::invalid_argument.
//
// Every function is noexcept and thread-safe (no state, no allocation, no locale), and computes with
// the x87 unit at its full 64-bit significand, rounding to nearest, whatever precision and rounding
// the caller set (restored on return). A Result's value means something only when its status is
// Status::ok; otherwise it is NaN. Accuracy figures are against an independent mpmath reference
// (908 points, t from -1e4 to 1e4, df from 1e-12 to 1e20, |delta| to 1000; tests/data).
#pragma once

#include <string_view>

namespace nct::accurate {

// The largest |delta| accepted (and searched by noncentrality).
inline constexpr long double max_noncentrality = 1.0e5L;

// Why a function gave no number. New values are only ever added at the end.
enum class Status {
  ok,
  invalid_argument,          // df not > 0, or an argument is NaN (or delta/t beyond what is supported)
  probability_out_of_range,  // p outside the open interval (0, 1) (also NaN p)
  not_reachable,             // no delta (within the supported |delta| range) gives this p
  no_accurate_answer,        // an inverse found no point whose tail matches p within its accuracy
};

// The meaning of a status in one English sentence, for messages and logs.
constexpr std::string_view describe(Status status) noexcept {
  switch (status) {
    case Status::ok:
      return "the value is the answer";
    case Status::invalid_argument:
      return "an argument is NaN, df is not greater than 0, or |delta| exceeds 100000";
    case Status::probability_out_of_range:
      return "p is not strictly between 0 and 1";
    case Status::not_reachable:
      return "no delta with |delta| <= 100000 gives this probability";
    case Status::no_accurate_answer:
      return "no point was found whose probability matches p to the accuracy the problem allows";
  }
  return "unknown status";
}

struct [[nodiscard]] Result {
  long double value;  // meaningful only when status == Status::ok
  Status status;
};

// Per function: what it computes; its value on success at the limits; the status on failure;
// accuracy measured against the reference.
//
// P(T <= t). Relative error <= 3.4e-16 (median 9.0e-20 on the reference table) in either tail.
[[nodiscard]] Result lower_tail(long double t, long double df, long double delta) noexcept;
// P(T > t), computed directly (not 1 - lower_tail). Relative error <= 3.4e-16 (median 7.4e-20).
[[nodiscard]] Result upper_tail(long double t, long double df, long double delta) noexcept;
// ln P(T <= t), finite also where the tail underflows; -infinity at t = -infinity, and where ln P itself
// lies below the long double range (only in the normal limit, df >= 2^16278 (1.5e4900), with
// |t - delta| above 2^8190 (1.1e2465)). Error <= 3.4e-16 relative to the tail (absolute in the log).
[[nodiscard]] Result log_lower_tail(long double t, long double df, long double delta) noexcept;
// ln P(T > t), likewise; -infinity at t = +infinity (and below the range as above). Error <= 3.4e-16
// relative to the tail.
[[nodiscard]] Result log_upper_tail(long double t, long double df, long double delta) noexcept;
// f(t), the density; 0 at t = ±infinity and where it underflows. Relative error <= 3.5e-16.
[[nodiscard]] Result density(long double t, long double df, long double delta) noexcept;
// ln f(t), finite also where f underflows; -infinity at t = ±infinity (and below the range as for the
// log tails). Error <= 3.5e-16 relative to f
// (absolute in the log) plus the log's own rounding.
[[nodiscard]] Result log_density(long double t, long double df, long double delta) noexcept;
// t with P(T <= t) = p; ±infinity when the quantile lies beyond the long double range (the tail at
// the largest long double still on the wrong side of p). The tail at the answer is checked: it matches
// p within 1e-14 relative plus its change over a few ulps of t, or the status is no_accurate_answer.
// Status probability_out_of_range for p outside (0, 1).
[[nodiscard]] Result lower_tail_quantile(long double p, long double df, long double delta) noexcept;
// t with P(T > t) = p; as lower_tail_quantile.
[[nodiscard]] Result upper_tail_quantile(long double p, long double df, long double delta) noexcept;
// delta with P(T <= t; df, delta) = p (the probability falls as delta grows). Status not_reachable
// when p lies outside the probabilities of delta = ±max_noncentrality (and for t = ±infinity),
// no_accurate_answer when the tail at the answer does not match p as for the quantiles.
[[nodiscard]] Result noncentrality(long double t, long double df, long double p) noexcept;

}  // namespace nct::accurate
