// The lower tail for large df as an expansion in the moments of the chi-square variable: fast where
// t² is small against df, which is where the series of hermite_series.hpp needs too many terms.
//
// With W = V/df - 1 (V chi-square with df degrees of freedom, so E W = 0) and
// G(w) = Φ(u √(1 + w) - v), P(T <= u) = E G(W) = Σ_n G_n E[W^n], G_n the Taylor coefficients of G at 0.
// The central moments of the gamma variable V/df (shape df/2, scale 2/df) satisfy
// E[W^(n+1)] = (2n/df) (E[W^n] + E[W^(n-1)]). With A(w) = u √(1 + w) - v, D = A' and F = φ(A):
// F' = -A D F and G' = D F, so the coefficients of F and G follow from those of √(1 + w) by Cauchy
// products (power-series arithmetic: Knuth, The Art of Computer Programming vol. 2, 4.7), all scaled by
// φ(u - v). The Taylor series of G has radius 1 (√(1 + w) branches at w = -1), so this is an asymptotic
// expansion in 1/df; for df >= 400 the part of W's distribution beyond |w| = 1 weighs below e^-61, and
// its terms fall like (u (u - v))²/(4 df) per pair of orders.
#pragma once

#include "accurate/integrals.hpp"

#include <cmath>
#include <optional>

namespace nct::accurate::detail {

// The series' static domain: t < 0 < δ and df from moment_series_min_df, where the part of W's
// distribution beyond the Taylor series' radius |w| = 1 weighs below e^-61. moment_series_lower_tail
// declines every point outside it.
inline constexpr long double moment_series_min_df = 400;

inline bool in_moment_series_domain(long double u, long double df, long double v) {
  return u < 0 && v > 0 && df >= moment_series_min_df && std::isfinite(df);
}

// P(T <= u; df, v), or nothing where the series declines the point: outside its static domain; at
// once where (u (u - v))² exceeds 12 df; and where the terms have not fallen below negligible_term of
// the sum within 60 orders. The other methods take those (method_choice.hpp).
// Checked by tests/accurate/moment_series_test.cpp: within 2e-17 of mpmath in P, plus the rounding of
// ln P, at df from 400 to 1e12. On the reference table, by nct_reference_comparison's table by method
// (scripts/accuracy-report.sh): 45 tails within the normal range, largest relative error 3.4e-16 in a
// tail of 6e-2029, what the rounding of the decimal δ to long double causes there (|z| ulp(δ)).
std::optional<ScaledValue> moment_series_lower_tail(long double u, long double df, long double v);

}  // namespace nct::accurate::detail
