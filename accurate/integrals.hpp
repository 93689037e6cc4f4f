// The integrals behind the accurate noncentral t routines, as logarithms.
//
// With S = √(V/df), V chi-square with df degrees of freedom, and X = ln S, whose density is
//   ln f_X(x) = ln 2 + a ln a - ln Γ(a) - a h(2x),   a = df/2,   h(y) = e^y - 1 - y,
// the noncentral t variable T = (Z + δ)/S has (Witkovský 2013, "A note on computing extreme tail
// probabilities of the noncentral t distribution with large noncentrality parameter", Acta Univ.
// Palacki. Olomuc., Fac. rer. nat., Mathematica 52(2))
//   P(T <= t) = E Φ(t S - δ),   P(T > t) = E Φ(δ - t S),
//   f(t) = E S φ(t S - δ),      ∂P(T <= t)/∂δ = -E φ(t S - δ).
// Each is an integral over x of a positive integrand whose logarithm has exactly one maximum (its
// derivative changes sign once), so it is evaluated as ln ∫ = M + ln ∫ exp(L(x) - M) dx with M the
// maximum, which stays finite far below the long double range.
//
// Where Φ(u S - v) switches (within 1/|v| in ln S) away from the peak of the chi density (df below 1
// with |δ| above 100, for instance) the switch is made an end of the quadrature pieces.
// The tails and the density use it from df = 1 on (below, ln S spreads over a range of order 1/df with
// a density falling only like e^(df ln S), and gamma_mixture.hpp takes over): the tails where the series
// leave a point (method_choice.hpp), the density everywhere there. The inverses take the few digits of
// their Newton slopes from it at any df.
//
// Checked by tests/accurate/tails_test.cpp: AnchorTest within 100 ulps of mpmath (the density at
// every row from df = 1, both tails and their logarithms at df = 1e20), HugeDfTest (logarithms of
// underflowing tails and densities at df from 4e21 to 7e4893 within 2 ulps), IdentityTest (the tails
// add up to 1 within 1e-16, among them at |δ| = 900 and 1e4); tests/accurate/reference_table_test.cpp:
// every tail and density of the reference table within 1e-15. On the reference table, by
// nct_reference_comparison's table by method (scripts/accuracy-report.sh): 481 tails within the
// normal range, largest relative error 2.2e-16, the conditioning of the decimal inputs rounded to long
// double (|z| ulp(δ)).
#pragma once

#include "accurate/normal.hpp"

#include <cmath>
#include <optional>

namespace nct::accurate::detail {

// A positive value exp(log_scale + log_scale_rest) · factor, factor of order 1 and log_scale exact
// (a rounded -z²/2): the value keeps full relative accuracy down to the smallest normal long double,
// free of the rounding |log_scale| · ulp that exp(log value) would add.
struct ScaledValue {
  long double log_scale;
  long double log_scale_rest;
  long double factor;
  long double log() const;
  long double value() const;
};

// φ(z) · factor at z = head + tail as a ScaledValue, ln φ(z) exact to rounding: the tail as the series
// in moments give it (moment_series.hpp, chi_moment_series.hpp). Nothing where factor is not a
// positive finite number.
std::optional<ScaledValue> normal_density_times(const Sum2& z, long double factor);

// From this df on S = 1 to far beyond long double precision (its spread is 1/√(2 df) < 1e-2450) and
// T is Z + δ; the integrals' curvature 4a would overflow near the largest long double.
// df >= 2^16278 (1.47e4900), infinity included.
inline bool is_normal_limit(long double df) { return df >= std::ldexp(1.0L, 16278); }

// E Φ(u S - v) for 0 < df < 2^16278, u and v finite.
ScaledValue normal_cdf_mean(long double u, long double df, long double v);

// Two quadrature levels agree to this (2^-52) before the finer one is taken.
inline constexpr long double full_agreement = 2.220446049250313080847263336181640625e-16L;

// A looser agreement (2^-20), for slopes of Newton iterations, which need a few digits: the root they
// find is set by the tail alone.
inline constexpr long double slope_agreement = 9.5367431640625e-7L;

// E S^power φ(t S - δ) for power 0 or 1, 0 < df < 2^16278, t and δ finite; `agreement` as above.
ScaledValue normal_density_mean(long double t, long double df, long double delta, int power,
                                long double agreement = full_agreement);

}  // namespace nct::accurate::detail
