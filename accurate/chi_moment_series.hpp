// The far left tail P(T <= u) for u < 0 < δ with u² small against df as the Taylor series of
// Φ(u S - δ) about S = 1 in the central moments of S, where the Poisson mixture (poisson_series.hpp)
// cancels, the Hermite series (hermite_series.hpp) needs thousands of orders (its terms fall like
// (df/(df + u²))^k) and the moment series (moment_series.hpp) does not reach (it expands in V/df - 1,
// whose Taylor series in S has radius 1, and so needs df from 400).
//
// With z = u - v, G(s) = Φ(z + u s) is entire, and
//   P(T <= u) = E G(S - 1) = φ(z) (R(-z) + Σ_(n>=1) g_n u^n M_n/n!),   M_n = E (S - 1)^n,
// R Mills' ratio (Φ(z) = φ(z) R(-z)), Φ^(n)(z) = g_n φ(z) with g_1 = 1, g_2 = -z,
// g_(n+1) = -z g_n - (n-1) g_(n-1) (g_n = He_(n-1)(-z), Hermite polynomials). The central moments of
// S = √(V/df) satisfy, from integrating the derivative of (s-1)^n s^df e^(-df s²/2) over s > 0,
//   df M_(n+2) = -2 df M_(n+1) + n (M_n + M_(n-1)),   M_0 = 1,  M_2 = -2 M_1  (n = 0).
// Run forward the recurrence amplifies its rounding like (-2)^n, backward like a solution that grows
// downward faster than M_n does: M_n lies between, so it is solved as a boundary-value problem (Olver
// 1967, "Numerical solution of second-order linear difference equations", J. Res. NBS 71B): the two
// conditions at the bottom, M_(K+1) = M_(K+2) = 0 at an order K far enough up, the banded system
// eliminated downward without pivoting. M_n falls like (n-1)!! (2 df)^(-n/2), and the terms like
// (|u| (|z| + √n)/√(2 df))^n/√(n!) roughly: for the points the series takes, 10 to 60 orders. For whole
// df up to 64 (a t test's) the moments come instead from a table (chi_moment_table.hpp), correctly
// rounded from mpmath, which spares the solution (1 to 2 µs at the benchmark's df 10 to 60). The
// value is kept as ln φ(z) (exact to rounding, z as head + tail) and the factor R(-z) + Σ: it keeps its
// relative accuracy in the far tail. (The same expansion, with the moments from the raw ones at raised
// precision, is a reference method of scripts/make-accurate-reference.py.)
#pragma once

#include "accurate/integrals.hpp"

#include <cmath>
#include <optional>

namespace nct::accurate::detail {

// The series' static domain: u < 0 < v (v finite), df from chi_moment_series_min_df, where the
// moments reach 1.1e-18 with the boundary condition at most 450 orders up (below df = 4 it would have to
// go further), to chi_moment_series_max_df (its estimates are taken in double), with u² below df.
inline constexpr long double chi_moment_series_min_df = 4;
inline constexpr long double chi_moment_series_max_df = 1.0e300L;

inline bool in_chi_moment_series_domain(long double u, long double df, long double v) {
  return u < 0 && v > 0 && std::isfinite(v) && df >= chi_moment_series_min_df && df <= chi_moment_series_max_df &&
         u * u < df;
}

// P(T <= u; df, v), or nothing where the series declines the point: outside its static domain, at
// once where |u| (|z| + 8) exceeds 6 √(2 df) (the terms, about (|u| (|z| + √n)/√(2 df))^n/√(n!), would
// not settle within 60 orders), where the estimate of its terms says they would not fall below 2^-72
// of the sum within 60 orders, or within 40 where u² exceeds 0.05 df and y = v |u|/√(u² + df) is at
// least 3 (the Hermite series is the cheaper there), or where they have not fallen below
// negligible_term of it within the moments computed.
std::optional<ScaledValue> chi_moment_series_lower_tail(long double u, long double df, long double v);

}  // namespace nct::accurate::detail
