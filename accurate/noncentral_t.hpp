// The noncentral t distribution computed accurately everywhere: both tails with relative accuracy,
// their logarithms far below the long double range, the density, quantiles and the noncentrality
// that gives a probability. Plain functions of long double, no state, no allocation.
//
// These routines stand beside the calculator's own method (distribution/noncentral_t.hpp) and do not
// change it. T = (Z + delta) / sqrt(V / df) with Z standard normal and V chi-square with df degrees of
// freedom, independent.
//
// Domain: any finite t (t = ±infinity gives the limits), any real df > 0 from the smallest positive long
// double (as df → 0, P(T <= t) → Φ(-delta) for t > 0, the mass of T running to ±infinity) up to the
// largest (the normal limit Z + delta takes over smoothly), |delta| <= max_noncentrality. Anything
// else, or a NaN argument, gives Status::invalid_argument.
#pragma once

namespace nct::accurate {

// The largest |delta| accepted (and searched by noncentrality).
inline constexpr long double max_noncentrality = 1.0e5L;

// Why a function gave no number.
enum class Status {
  ok,
  invalid_argument,          // df not > 0, or an argument is NaN (or delta/t beyond what is supported)
  probability_out_of_range,  // p outside the open interval (0, 1) (also NaN p)
  not_reachable,             // no delta (within the supported |delta| range) gives this p
};

struct Result {
  long double value;  // meaningful only when status == Status::ok
  Status status;
};

Result lower_tail(long double t, long double df, long double delta);           // P(T <= t)
Result upper_tail(long double t, long double df, long double delta);           // P(T > t)
Result log_lower_tail(long double t, long double df, long double delta);       // ln P(T <= t)
Result log_upper_tail(long double t, long double df, long double delta);       // ln P(T > t)
Result density(long double t, long double df, long double delta);              // f(t)
Result lower_tail_quantile(long double p, long double df, long double delta);  // t with P(T <= t) = p
Result upper_tail_quantile(long double p, long double df, long double delta);  // t with P(T > t) = p
Result noncentrality(long double t, long double df, long double p);  // delta with P(T <= t; df, delta) = p

}  // namespace nct::accurate
