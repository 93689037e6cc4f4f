// The tails and the density for df below 1 as integrals over the normal variable of gamma tails:
// free of the long left tail of ln S, whose density falls only like e^(df ln S) there (as df → 0 the
// variable ln S spreads over a range of order 1/df and P(T <= t) → Φ(-δ) for t > 0).
//
// Conditioning on Z instead of S in T = (Z + δ)/S, with w = Z + δ, a = df/2, y = a w²/t² and P, Q the
// regularised incomplete gamma functions (V/2 is gamma with shape a), for t > 0
//   P(T <= t) = Φ(-δ) + ∫_0^∞ φ(w - δ) Q(a, y) dw,   P(T > t) = ∫_0^∞ φ(w - δ) P(a, y) dw,
//   f(t)      = (df/t) ∫_0^∞ φ(w - δ) y^a e^(-y)/Γ(1 + a) dw,
// and for t < 0 the reflection P(T <= t; δ) = P(T > -t; -δ), f(t; δ) = f(-t; -δ). Every integrand is
// positive and each tail is a sum of positive parts, so both tails keep their relative accuracy. For
// a below 1/2, Q = a Q̃ with, for y <= 1,
//   Q̃ = (ℓ - ln y) (e^ε - 1)/ε + e^ε Σ_(n>=1) (-1)^(n+1) y^n/(n! (a + n)),   P = e^ε (1 - a Σ ...),
// ε = a ln y - ln Γ(1 + a), ℓ = ln Γ(1 + a)/a (the power series of the incomplete gamma function,
// Abramowitz & Stegun 6.5.29; ℓ from the series of ln Γ(1 + a) in ζ(k) - 1, A&S 6.1.33), and above
// y = 1 Legendre's continued fraction for Γ(a, y) (A&S 6.5.31, modified Lentz), P = 1 - a Q̃: no
// cancellation beyond a factor 4, and a (df itself, down to the smallest positive long double) is a
// factor applied after the integration. The integral runs over x = ln(w/κ), κ a point near the
// integrand's peak, with the quadrature engine of quadrature.hpp; w - δ is carried as a sum of two long
// doubles (κ e^x - δ), y = (a κ²/t²) e^(2x) and ln y from logarithms where y leaves the range.
// As df → 0 the integrals keep their accuracy: P(T <= t) - Φ(-δ) = a ∫ φ Q̃ for t > 0 is computed, not
// formed as a difference, and Q̃ → E1(y), the exponential integral.
//
// Checked by tests/accurate/tails_test.cpp: AnchorTest's rows below df = 1 (TinyDegreesOfFreedom, df
// from 5e-1030 to 0.01 with t up to 1e4000, and two sharp switches of SharpSwitch) within 100 ulps of
// mpmath in both tails, their logarithms and (where given) the density; the limits Φ(∓δ) and
// (df/t) Φ(δ), which hold far beyond long double precision for df below 1e-60, within 10 ulps at the
// smallest positive df (SmallestPositiveDf). On the reference table, by nct_reference_comparison's
// table by method (scripts/accuracy-report.sh): 378 tails within the normal range, largest relative
// error 1.2e-16, what the rounding of the decimal inputs to long double causes there. The tails add up
// to 1 within 4.9e-19 on the domain sweep's points below df = 1e-12
// (build/tools/domain_sweep/nct_domain_sweep 3000 1 -4950 -12).
#pragma once

#include "accurate/integrals.hpp"

namespace nct::accurate::detail {

// Below this df the gamma mixture is the tails' last resort and the density's method (from here on the
// quadrature over ln S of integrals.hpp).
inline constexpr long double gamma_mixture_max_df = 1;

// P(T <= u; df, v) for 0 < df < 1, u finite and not 0, v finite.
ScaledValue gamma_mixture_lower_tail(long double u, long double df, long double v);

// f(t; df, δ) for 0 < df < 1, t finite and not 0, δ finite.
ScaledValue gamma_mixture_density(long double t, long double df, long double delta);

}  // namespace nct::accurate::detail
