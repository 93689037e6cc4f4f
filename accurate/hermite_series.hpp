// The far left tail P(T <= u) for u < 0 < δ as a series of Hermite integrals, free of the cancellation
// that the Poisson mixture (poisson_series.hpp) suffers there.
//
// With T = (Z + δ)/S, P(T <= u) = ∫_0^∞ φ(w + δ) P(χ²_df <= df w²/u²) dw. Expanding the chi-square
// distribution function in its power series (Abramowitz & Stegun 6.5.29) and integrating term by term
// gives, with x = u²/(u² + df), ρ = 1 - x, y = δ √x and n = df,
//   P(T <= u) = √x e^(-δ²/2)/√(2π) · Σ_k c_k h_(n+2k)(y),   c_k = (2ρ)^(n/2+k) Γ((n+1)/2 + k)/√π,
// where h_m(y) = ∫_0^∞ u^m e^(-u y - u²/2) du / m! = Hh_m(y)/φ(y), Hh the Hermite integrals of
// Abramowitz & Stegun 19.14 (Johnson & Welch 1940, Biometrika 31, give the noncentral t density in
// them).
// Every term is positive. The terms fall roughly as ρ^k, so the series suits |u| not far below √df.
// The h_m satisfy h_(m-1) = y h_m + (m+1) h_(m+1) on the chain of orders df + integer, whose bottom is
// known: h_(-1) = 1 and h_0 = Mills' ratio R(y) for whole df; h_(-1/2) and h_(1/2) for half-whole df
// from their power series in y up to y = 1, beyond from the Bessel functions K_(1/4) and K_(3/4) (see
// hermite_series.cpp). For other df the chain
// is normalised at an order n in [12, 14) by a quadrature of ∫ s^n e^(-ys-s²/2) ds. The series wants
// the minimal solution. Upward from a known bottom the recurrence's rounding grows like the dominant
// solution, e^(2y√m): that way is taken where the growth, weighted by the terms, stays below 64.
// Elsewhere the recurrence runs downward (Miller's algorithm; Gautschi 1967, SIAM Review 9,
// "Computational aspects of three-term recurrence relations") from an order far enough up that the
// starting ratio's error, damped on the way down, stays below 2^-70 of the sum in every term (the
// ratio from its asymptotic series in m^(-1/2) where that lets the pass start lower),
// normalised at the bottom (or at n) and checked at the order above it; the sum is gathered in the
// same pass by Horner's rule.
#pragma once

#include "accurate/integrals.hpp"

#include <cmath>
#include <optional>

namespace nct::accurate::detail {

// The series' static domain: t < 0 < δ (δ finite), df from hermite_series_min_df to
// hermite_series_max_df (df is the lowest order of the terms' h_m, and the recurrence stops at order
// 10,000), |t| up to hermite_series_max_abs_t. hermite_series_lower_tail declines every point outside it.
inline constexpr long double hermite_series_min_df = 0.5L;
inline constexpr long double hermite_series_max_df = 10000;
inline constexpr long double hermite_series_max_abs_t = 1.0e100L;

inline bool in_hermite_series_domain(long double u, long double df, long double v) {
  return u < 0 && v > 0 && u >= -hermite_series_max_abs_t && df >= hermite_series_min_df &&
         df <= hermite_series_max_df && std::isfinite(v);
}

// P(T <= u; df, v), or nothing where the series declines the point: outside its static domain; at
// once where t² is negligible against df (ρ = 1), where y lies below 1e-30 (δ hardly matters there,
// and the chains' start at half-whole df loses the scale y^n), or where the terms' first ratio shows
// that they would run beyond order 10,000 (|u| well below √df); and where the downward pass would
// start beyond that order or its check fails. The other methods take those (method_choice.hpp). For
// df neither whole nor half-whole the upward way starts at the normalising order n (the orders df,
// ..., n - 2 below it, where df < n, downward).
// Checked by tests/accurate/hermite_series_test.cpp: within 4e-17 of mpmath in P, plus the rounding
// of ln P, for whole df odd and even, half-whole df on both sides of the chain's bottom, other df
// below, at and above the normalising order, both ways; within 4e-17 in P itself near 1e-1053, where
// ρ^(df/2) is e^-2400 (its exponent is kept to twice the precision). On the reference table, by
// nct_reference_comparison's table by method (scripts/accuracy-report.sh): 112 tails within the normal
// range, largest relative error 1.3e-16, what the rounding of the decimal δ to long double causes
// there (|z| ulp(δ), z near -126).
std::optional<ScaledValue> hermite_series_lower_tail(long double u, long double df, long double v);

}  // namespace nct::accurate::detail
