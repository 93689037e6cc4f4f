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

// P(T <= u; df, v) for u < 0 < v and df >= 400, or nothing where the terms have not fallen below 2^-70
// of the sum within 60 orders ((u (u - v))² above 12 df is declined at once).
// Measured against the quadrature on 8,000 random points (df 10^2.5 to 10^12, |u| 1e-3 to 100, v 1e-2 to
// 100; 7,431 taken): largest difference 1e-17 relative in P (beyond |ln P| = 100, 1e-17 · |ln P|/100 in
// ln P); against mpmath (tests/accurate/moment_series_test.cpp) within 2e-17; on the 50 tails of
// tests/data/accurate_reference.tsv it takes, the same errors as the quadrature to two digits (those of
// the decimal inputs' rounding, up to 3.4e-16 in a tail of 6e-2029).
std::optional<ScaledValue> moment_series_lower_tail(long double u, long double df, long double v);

}  // namespace nct::accurate::detail
