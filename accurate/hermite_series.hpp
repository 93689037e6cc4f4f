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
// known: h_(-1) = 1 and h_0 = Mills' ratio R(y) for whole df; h_(-1/2) and h_(1/2) from the Bessel
// functions K_(1/4) and K_(3/4) for half-whole df (see hermite_series.cpp). For other df the chain
// is normalised at an order n in [12, 14) by a quadrature of ∫ s^n e^(-ys-s²/2) ds. The series wants
// the minimal solution. Upward from a known bottom the recurrence's rounding grows like the dominant
// solution, e^(2y√m): that way is taken where the growth, weighted by the terms, stays below 64.
// Elsewhere the recurrence runs downward (Miller's algorithm; Gautschi 1967, SIAM Review 9,
// "Computational aspects of three-term recurrence relations") from an order far enough up that the
// starting ratio's error, damped on the way down, stays below 2^-70 of the sum in every term,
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

// P(T <= u; df, v) for u < 0 < v and df from 1/2 to 10,000, or nothing where the pass would exceed
// 10,000 steps (|u| well below √df), where |u| > 1e100, or where the downward pass's check fails. The
// quadrature of integrals.hpp takes those. For df neither whole nor half-whole the upward way starts at
// the normalising order n (the orders df, ..., n - 2 below it, where df < n, downward). Measured against
// the quadrature on 16,000 random points with whole and half-whole df (0.5 to 8000, |u| 1e-3 to 1e6, v
// 1e-2 to 1e4; 7,948 taken): largest difference 2.1e-17 relative in P (beyond |ln P| = 100, 2.1e-17 ·
// |ln P|/100 in ln P, what the rounding of ln P allows); on 16,000 with other df (0.5 to 8000; 8,366
// taken): largest 2.8e-17, median below 1e-18; against mpmath, tests/accurate/hermite_series_test.cpp
// within 4e-17, and the 137 tails of tests/data/accurate_reference.tsv it takes (12 of them with df
// neither whole nor half-whole) within 9.4e-18 in the same measure.
std::optional<ScaledValue> hermite_series_lower_tail(long double u, long double df, long double v);

}  // namespace nct::accurate::detail
