// The noncentral t lower tail as a Poisson mixture of incomplete beta functions, the fast path of
// the accurate routines where it keeps their accuracy.
//
// With λ = δ²/2, x = t²/(t² + df), b = df/2, P_j = e^(-λ) λ^j / j! and W_j = e^(-λ) λ^(j+½) / Γ(j + 3/2)
// (Guenther 1978, J. Stat. Comput. Simul. 6; Lenth 1989, Appl. Statist. 38, AS 243):
//   t >= 0:  P(T <= t) = Φ(-δ) + ½ Σ_j [P_j I_x(j+½, b) + sign(δ) W_j I_x(j+1, b)],
//   t <  0:  P(T <= t) = P(T > -t; -δ) = ½ Σ_j [P_j I_(1-x)(b, j+½) - sign(δ) W_j I_(1-x)(b, j+1)]
// (the second from the first with Σ P_j = 1 and Σ W_j = erf(|δ|/√2)). The sums run outward from the
// Poisson mode j = ⌊λ⌋ in both directions (Benton & Krishnamoorthy 2003, Comput. Statist. Data Anal.
// 43), the incomplete beta functions at the mode from their continued fraction and the others by the
// exact recurrence I_x(a+1, b) = I_x(a, b) - x^a (1-x)^b / (a B(a, b)).
#pragma once

#include <optional>

namespace nct::accurate::detail {

// P(T <= u; df, v), or nothing where the series is not used: |v| above 40 (the terms grow as |v|),
// df outside [0.05, 1100], |u| outside [1e-8, 1e8], a value below 1e-10 (where the exponent's
// rounding, |ln P| ulps, shows), or terms that cancel by more than a factor 16 (u v < 0 with a small
// tail: the quadrature of integrals.hpp takes those). Beyond those df the continued fraction near its
// switch x = (a+1)/(a+b+2) lost up to 2e-16 (df above 1100) and 1.2e-16 (df = 0.01).
// Measured against mpmath (40 digits or more): the 587 tails of tests/data/accurate_reference.tsv it
// takes, largest relative error 1.8e-17 (t = 30, df = 5, δ = 38); 34 random points of its region,
// largest 2.1e-18, and 24 with terms cancelling by a factor between 4 and 16, largest 2.6e-18; within
// 5e-18 of the quadrature at the edges of its region.
std::optional<long double> poisson_mixture_lower_tail(long double u, long double v, long double df);

}  // namespace nct::accurate::detail
