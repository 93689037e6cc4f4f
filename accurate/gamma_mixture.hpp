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
// a below 1/2: Q = a Q̃ with Q̃ = (ℓ - ln y) (e^ε - 1)/ε + e^ε Σ_(n>=1) (-y)^(n+1)... (the power series of
// P, Abramowitz & Stegun 6.5.29, with ε = a ln y - ln Γ(1 + a) and ℓ = ln Γ(1 + a)/a from its series in
// ζ(k) - 1, A&S 6.1.33) for y <= 1, and Legendre's continued fraction (A&S 6.5.31; modified Lentz) above;
// the factor a (df itself, down to the smallest positive long double) is applied after integration.
// The integral runs over x = ln(w/κ), κ near the integrand's peak, with the quadrature engine of
// quadrature.hpp (w - δ carried as a sum of two long doubles from κ e^x - δ, y = (a κ²/t²) e^(2x)).
#pragma once

#include "accurate/integrals.hpp"

namespace nct::accurate::detail {

// The gamma mixture takes every df below this (the quadrature over ln S the rest).
inline constexpr long double gamma_mixture_max_df = 1;

// P(T <= u; df, v) for 0 < df < 1, u finite and not 0, |v| finite.
ScaledValue gamma_mixture_lower_tail(long double u, long double v, long double df);

// f(t; df, δ) for 0 < df < 1, t finite and not 0, δ finite.
ScaledValue gamma_mixture_density(long double t, long double df, long double delta);

}  // namespace nct::accurate::detail
