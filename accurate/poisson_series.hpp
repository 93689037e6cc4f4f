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

#include <optional>

namespace nct::accurate::detail {

// P(T <= u; df, v), or nothing where the series is not used: |v| above 40 (the terms grow as |v|),
// df outside [0.05, 1e12], |u| outside [1e-2400, 1e8], a value below 1e-40 (the exponents' rounding,
// a few |ln P| ulps, shows: up to 6e-17 at 1e-40, 3.4e-16 at 1e-120; below about 1e-130 terms at the
// Poisson mode underflow and the sum from there misses the ones that matter), terms that cancel by
// more than a factor 8 (u v < 0 with a small tail), or, from df = 1100 on, the continued fraction too
// close to its switch (see beta_at). The other methods take those; a cheap screen sends them the
// points the series would decline without trying. Below df 0.05 the series loses up to 1.2e-16 (df = 0.01).
// Measured against mpmath (40 digits or more): the 700 tails of tests/data/accurate_reference.tsv it
// takes, largest relative error 1.8e-17 (t = 30, df = 5, δ = 38); 34 random points of its region,
// largest 2.1e-18; 4 with t < 0 where it differs most from the quadrature (of 1,500 random points),
// 1.5e-17 to 2.4e-17: there the prefactor x^a (1-x)^b / B(a, b) with a or b below 8 keeps the
// rounding of ln Γ (7e-19), amplified by the cancelling terms; the 2 with df 1100 to 1e12 that differ
// most (of 4,077): 2.4e-17 and 2.8e-17, tails of 2e-12 and 3e-19. Against the quadrature, by the size
// of the value (df 0.5 to 1100, 400 points each): 1e-10 to 1e-15, largest 1.7e-17; 1e-15 to 1e-20,
// 2.1e-17; 8,000 random points with df 1100 to 1e12: largest 3.5e-17, median 1.1e-19; 2,436 random
// points with values from 1e-40 to 1e-20 (df 0.05 to 1e12, |δ| to 40): largest 6.3e-17, median 6e-19;
// 8,000 random points with t < 0 < δ (|t| 1e-4 to 100, δ 1e-3 to 40, df 0.05 to 1e3; 5,958 taken,
// most in the difference form): largest 2.5e-17, median 1.8e-19; 8,000 with |t| from 1e-300 to 1e-8:
// largest 1.5e-18.
std::optional<long double> poisson_mixture_lower_tail(long double u, long double v, long double df);

// For u < 0 < v: whether the series will probably decline the point (its terms estimated to cancel by
// more than a factor 8 in the better form, from the normal approximation of both tails; for df below 1,
// where that does not hold, v >= 2 and |u| v >= 1), so that the methods for the far left tail are
// better tried first. Only an order of trial: a wrong guess costs time, never accuracy.
bool poisson_mixture_likely_declines(long double u, long double v, long double df);

}  // namespace nct::accurate::detail
