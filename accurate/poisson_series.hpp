// The noncentral t lower tail as a Poisson mixture of incomplete beta functions, the fast path of
// the accurate routines where it keeps their accuracy.
//
// With λ = δ²/2, x = t²/(t² + df), b = df/2, P_j = e^(-λ) λ^j / j! and W_j = e^(-λ) λ^(j+½) / Γ(j + 3/2)
// (Guenther 1978, J. Stat. Comput. Simul. 6; Lenth 1989, Appl. Statist. 38, AS 243):
//   t >= 0:  P(T <= t) = Φ(-δ) + ½ Σ_j [P_j I_x(j+½, b) + sign(δ) W_j I_x(j+1, b)],
//   t <  0:  P(T <= t) = P(T > -t; -δ) = ½ Σ_j [P_j I_(1-x)(b, j+½) - sign(δ) W_j I_(1-x)(b, j+1)]
//                      = Φ(-δ) - ½ Σ_j [P_j I_x(j+½, b) - sign(δ) W_j I_x(j+1, b)]
// (the second from the first with Σ P_j = 1 and Σ W_j = erf(|δ|/√2)). For t < 0 < δ the terms of the
// complement form (second line) add up in absolute value to P(T > -t), those of the difference form
// (third line) to P(T <= -t): the smaller of the two is taken, so that near t = 0, where P(T <= t) is
// close to Φ(-δ), nothing cancels. The sums run outward from the
// Poisson mode j = ⌊λ⌋ in both directions (Benton & Krishnamoorthy 2003, Comput. Statist. Data Anal.
// 43), the incomplete beta functions at the mode from their continued fraction and the others by the
// exact recurrence I_x(a+1, b) = I_x(a, b) - x^a (1-x)^b / (a B(a, b)), those below 2^-20 of the sum in
// double arithmetic (2^-53 of terms that small; both tails within 2 ulps of the all long double sum on
// 202,648 random points, 381 of their 405,296 values not bit for bit).
#pragma once

#include <cmath>
#include <optional>

namespace nct::accurate::detail {

// The series' static domain: |δ| up to poisson_mixture_max_abs_delta (the terms grow as |δ|), df and
// |t| within the bounds below. poisson_mixture_lower_tail declines every point outside it.
inline constexpr long double poisson_mixture_max_abs_delta = 40;
inline constexpr long double poisson_mixture_min_df = 5.0e-2L;
inline constexpr long double poisson_mixture_max_df = 1.0e12L;
inline constexpr long double poisson_mixture_min_abs_t = 1.0e-2400L;  // t² stays a normal long double
inline constexpr long double poisson_mixture_max_abs_t = 1.0e8L;

inline bool in_poisson_mixture_domain(long double u, long double df, long double v) {
  const long double abs_t = std::fabs(u);
  return std::fabs(v) <= poisson_mixture_max_abs_delta && df >= poisson_mixture_min_df &&
         df <= poisson_mixture_max_df && abs_t >= poisson_mixture_min_abs_t && abs_t <= poisson_mixture_max_abs_t;
}

// P(T <= u; df, v), or nothing where the series declines the point: outside its static domain; at
// once where a screen (the normal approximation of both tails) finds the value clearly below 1e-40 or
// the terms cancelling far beyond a factor 8; after summing, where the value lies below 1e-40 (the
// exponents' rounding, a few |ln P| ulps, shows; below about 1e-130 terms at the Poisson mode
// underflow and the sum from there misses the ones that matter), where the terms cancel by more than
// a factor 8 (u v < 0 with a small tail), where from df = 1100 on the continued fraction lies too close
// to its switch (see beta_at), or where the sum has not converged. The other methods take those
// (method_choice.hpp). Below df = 0.05 the series loses accuracy: the domain ends there.
// Checked by tests/accurate/poisson_series_test.cpp: within 2e-17 of the quadrature near the domain's
// edges (|δ| = 40, df = 0.05 and 1e12, |t| = 1e8 and 1e-300) and in both forms for t < 0 < δ. On the
// reference table, by nct_reference_comparison's table by method (scripts/accuracy-report.sh, or
// build/tools/accuracy/nct_reference_comparison tests/data/accurate_reference.tsv): 734 tails within
// the normal range, largest relative error 9.2e-18 (median 6.5e-20).
std::optional<long double> poisson_mixture_lower_tail(long double u, long double df, long double v);

// For u < 0 < v: whether the series will probably decline the point (its terms estimated to cancel by
// more than a factor 8 in the better form, from the normal approximation of both tails; for df below 1,
// where that does not hold, v >= 2 and |u| v >= 1), so that the methods for the far left tail are
// better tried first. Only an order of trial: a wrong guess costs time, never accuracy.
bool poisson_mixture_likely_declines(long double u, long double df, long double v);

}  // namespace nct::accurate::detail
