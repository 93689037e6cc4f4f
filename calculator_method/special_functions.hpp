// Special functions behind the noncentral t probability, in 80-bit extended precision.
// Plain functions of long double: no state, no allocation. Only betain shows a message.
#pragma once

#include <limits>

namespace nct::calculator_method {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the routines are defined for the x87 80-bit extended format (64-bit significand)");

// ln Γ(x) for x > 0. Whole x below 21 as ln((x-1)!) by exact products; half-whole x below 21 as
// ln(√π · ½ · 3/2 · … · (x-1)); every other x through log_gamma_large.
long double log_gamma(long double x);

// ln Γ(x) for x > 0 by a rational approximation written as a nested fraction (pole-addend form):
// twelve levels and a final division by x, thirteen divisions in all. Measured against mpmath at 1,492
// points on 1e-3 <= x <= 1e6: absolute error at most 8.5e-19 for x <= 3, relative error at most
// 6.4e-19 above (a few units in the last place of the 64-bit significand).
long double log_gamma_large(long double x);

// The regularised incomplete beta function I_x(p, q), for 0 <= x <= 1 and p, q >= 0, where the caller
// supplies lbeta = ln B(p, q). Algorithm AS 63 (Majumder & Bhattacharjee, Appl. Statist. 22, 1973):
// series with the reduction formulae, on the tail that converges faster. Inadmissible arguments
// return x unchanged. After 100,000 terms without convergence it shows a message and returns the raw
// partial sum.
long double betain(long double x, long double p, long double q, long double lbeta);

// P(Z > x) for a standard normal Z: a 20-level continued fraction, for the tail when |x| >= 2.5 and
// for the central area below. Exactly 20 levels: close to, not equal to, the exact tail near 2.5.
long double normal_upper_tail(long double x);

}  // namespace nct::calculator_method
