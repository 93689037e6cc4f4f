// Standard normal pieces for the accurate noncentral t routines, with relative accuracy in the far
// tails: ln Φ, the hazard φ/Φ and ln φ, for arguments carried as an unevaluated sum of two long doubles.
#pragma once

#include <cmath>

namespace nct::accurate::detail {

inline constexpr long double log_two = 0.693147180559945309417232121458176568L;              // ln 2
inline constexpr long double sqrt_two_pi = 2.50662827463100050241576528481104525L;           // √(2π)
inline constexpr long double log_sqrt_two_pi = 0.918938533204672741780329736405617640L;      // ln √(2π)
inline constexpr long double inverse_sqrt_two_pi = 0.398942280401432677939946059934381868L;  // 1/√(2π)

// a * b = high + low exactly (Dekker 1971, "A floating-point technique for extending the available
// precision", Numer. Math. 18; Veltkamp splitting with 2^32 + 1 for the 64-bit significand).
struct TwoProduct {
  long double high;
  long double low;
};
inline TwoProduct two_product(long double a, long double b) {
  constexpr long double split_factor = 4294967297.0L;  // 2^32 + 1
  const long double product = a * b;
  if (!std::isfinite(product)) {
    return {product, 0};
  }
  const long double a_split = split_factor * a;
  const long double a_high = a_split - (a_split - a);
  const long double a_low = a - a_high;
  const long double b_split = split_factor * b;
  const long double b_high = b_split - (b_split - b);
  const long double b_low = b - b_high;
  if (!std::isfinite(a_split) || !std::isfinite(b_split)) {
    return {product, 0};
  }
  const long double low = ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low;
  return {product, low};
}

// a + b = head + tail exactly (Knuth's two-sum, The Art of Computer Programming vol. 2, 4.2.2).
struct Sum2 {
  long double head;
  long double tail;
};
inline Sum2 two_sum(long double a, long double b) {
  const long double sum = a + b;
  if (!std::isfinite(sum)) {
    return {sum, 0};
  }
  const long double b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// numerator / (denominator.head + denominator.tail) to twice the precision: the quotient of the head
// and, as tail, the remainder numerator - quotient · head (exact from a two-product) less quotient · tail,
// over the head.
inline Sum2 two_quotient(long double numerator, const Sum2& denominator) {
  const long double quotient = numerator / denominator.head;
  const TwoProduct back = two_product(quotient, denominator.head);
  return {quotient, (((numerator - back.high) - back.low) - quotient * denominator.tail) / denominator.head};
}

// ln Φ(z) = quadratic + rest and the hazard φ(z)/Φ(z) at z = head + tail, |tail| well below
// ulp(head). In the far lower tail quadratic = -head²/2 rounded to the nearest long double (exactly
// what the two-product gives) and rest is of order ln |z|: differences of ln Φ at nearby arguments
// then keep ulp accuracy of the difference, not of the (large) values.
struct LogNormalCdf {
  long double quadratic;
  long double rest;
  long double hazard;
  long double log_cdf() const { return quadratic + rest; }
};

// Domain: any head (±infinity included), tail finite.
// Method: -8 <= head <= 0: Φ = φ(z) R(-z), Mills' ratio R from its Taylor polynomial at the nearest of
// 65 nodes (within 2 ulps, tests/accurate/elementary_accuracy_test.cpp), and ln; head > 0: log1p of the
// complement (beyond 8 erfc(z/√2)/2, glibc erfcl, with the rounding of z/√2 taken back to first order);
// head < -8: ln Φ = -z²/2 - ln √(2π) + ln R(-z) with z² as an exact two-product and Mills' ratio R from
// Laplace's continued fraction (Abramowitz & Stegun 26.2.14), a convergent of fixed depth
// for 1e-21 relative. The tail enters through ln Φ(head + tail) = ln Φ(head) + tail·hazard(head).
// The hazard is computed when want_hazard or tail != 0 (it costs an exponential near the centre).
// Checked against mpmath by FarNormalTailTest (tests/accurate/normal_test.cpp): ln Φ + z²/2 within
// 2e-18 absolute (four ulps where it is larger) for z from -8.5 to -2^6000.
LogNormalCdf log_normal_cdf(long double head, long double tail, bool want_hazard);

// ln Φ(z) in double, for screens that compare it with a bound: a double's erfc and logarithm from
// z = -8 on, below -z²/2 - ln √(2π) + ln R(-z) with Laplace's continued fraction as in log_normal_cdf;
// within a few units of 1e-16 of ln Φ (relative, or absolute where |ln Φ| < 1), -infinity for z beyond
// -1.3e154, where z² overflows.
double rough_log_normal_cdf(double z);

// Φ(z) = exp(quadratic + rest) · factor at z = head + tail, for the quadrature's terms, which need
// the value rather than its logarithm: for head >= -8 quadratic = rest = 0 and factor = Φ; below,
// the exact -head²/2 of log_normal_cdf, rest = -ln √(2π) + its rounding and the tail's term, and
// factor = Mills' ratio R(-head). Domain and accuracy as log_normal_cdf's.
struct ScaledNormalCdf {
  long double quadratic;
  long double rest;
  long double factor;
};
ScaledNormalCdf scaled_normal_cdf(long double head, long double tail);

// Mills' ratio R(w) = Φ(-w)/φ(w) for w >= 0: Laplace's continued fraction (as in log_normal_cdf) from
// w = 8; below, the Taylor polynomial of degree 12 at the nearest node w0 = i/8, its coefficients from
// mpmath (mills_ratio_table.hpp, scripts/make-accurate-tables.py): within 0.6 ulp there
// (tests/accurate/elementary_accuracy_test.cpp).
long double mills_ratio(long double w);

// ln φ(head + tail) = -(head + tail)²/2 - ln √(2π) as head: -head²/2 rounded, plus tail: the rest,
// with the square as an exact two-product.
Sum2 log_normal_density(long double head, long double tail);

// ln Γ(a) - (a - ½) ln a + a = ln √(2π) + (Stirling's remainder), for a > 0: the constant that keeps
// the log chi density free of cancellation for large degrees of freedom. Stirling's series
// (Abramowitz & Stegun 6.1.40, 16 terms) for a >= 8, without any logarithm; lgammal below, where the
// difference of ln Γ and (a - ½) ln a keeps their rounding. Checked against mpmath by
// StirlingRemainder.WithinItsBounds (tests/accurate/normal_test.cpp): within 7.2e-19 absolute below
// a = 8, 4.7e-20 above, for a from 2^-7 to 2^20.
long double log_gamma_stirling_remainder(long double a);

// The same at a = twice_a/2, twice_a >= 1, from a table below a = 30 (its arguments' rounding and
// lgammal's spared).
long double log_gamma_stirling_remainder_at_half(long twice_a);

}  // namespace nct::accurate::detail
