#include "calculator_method/special_functions.hpp"

#include "platform/elementary_functions.hpp"
#include "platform/message_channel.hpp"

#include <array>
#include <cmath>
#include <cstdint>

namespace nct::calculator_method {
namespace {

constexpr long double sqrt_pi = 1.77245385090551602742L;
constexpr long double inverse_sqrt_two_pi = 0.398942280401432677954L;

constexpr long double log_gamma_switch = 21.0L;

struct NestedFractionLevel {
  long double pole;    // added to x in the level's denominator
  long double addend;  // added after the division
};

// log_gamma_large(x) = ln s(x) + (x - 1/2) ln(x + g) - x, with g = log_gamma_final_shift and
//   s(x) = a13 + (a12 + ( ... (a1 + c / (x + p1)) ... ) / (x + p12)) / x,
// where c = log_gamma_leading_numerator, (p_k, a_k) are the levels below, level 1 innermost, and
// a13 = log_gamma_last_addend: thirteen divisions in all. The shape is Lanczos's (C. Lanczos, "A
// precision approximation of the gamma function", SIAM J. Numer. Anal. B 1, 1964), its partial
// fractions in poles near 1, ..., 12 nested into one fraction. Measured against mpmath's lnΓ (itself
// checked against ln Γ to 30 digits) at 1,492 points on 1e-3 <= x <= 1e6: absolute error at most
// 8.5e-19 for x <= 3 and relative error at most 6.4e-19 above.
// Levels 1 to 12, innermost (applied first) to outermost.
constexpr std::array<NestedFractionLevel, 12> log_gamma_levels{{
    {12.0002381089341943381L, 0.895072101413389847381L},
    {10.9999989539201196804L, 28.6456197727291086812L},
    {10.0000000142050052354L, 204.187662020237118740L},
    {8.99999999970006818537L, 524.004008691006507026L},
    {8.00000000000719155291L, 615.621499930282594648L},
    {6.99999999999983752493L, 379.504051924654223132L},
    {6.00000000000000300411L, 133.213846503797389897L},
    {4.99999999999999995880L, 27.9272804215633250139L},
    {4.00000000000000000087L, 3.57487639582285701787L},
    {3.00000000000000000043L, 0.278748303060299808720L},
    {2.00000000000000000022L, 0.0127937416087229844998L},
    {1.00000000000000000011L, 0.000314820702833493003505L},
}};
constexpr long double log_gamma_leading_numerator = 0.00184108633157612656263L;
constexpr long double log_gamma_last_addend = 0.00000317823842997348984220L;
constexpr long double log_gamma_final_shift = 13.5781220007039464736L;

constexpr long double betain_tolerance = 1.0e-15L;
constexpr std::int32_t betain_term_limit = 100000;

constexpr long double normal_tail_switch = 2.5L;
constexpr int normal_tail_levels = 20;

// v rounded to the nearest integer, ties to even, as a 32-bit integer. Values beyond the 32-bit
// range are clamped to it (and NaN, which only follows an invalid operation, gives the lower end).
std::int32_t round_to_int32(long double v) {
  const long double rounded = std::nearbyint(v);
  if (rounded >= static_cast<long double>(INT32_MAX)) {
    return INT32_MAX;
  }
  if (!(rounded > static_cast<long double>(INT32_MIN))) {
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(rounded);
}

bool is_whole(long double v) { return v - std::trunc(v) == 0; }

}  // namespace

long double log_gamma(long double x) {
  if (x < log_gamma_switch && is_whole(x)) {
    const std::int32_t n = round_to_int32(std::trunc(x - 1));
    long double factorial = 1;
    for (std::int32_t factor = 1; factor <= n; ++factor) {
      factorial *= static_cast<long double>(factor);
    }
    return platform::ln(factorial);
  }
  if (x >= log_gamma_switch) {
    return log_gamma_large(x);
  }
  if (is_whole(2 * x)) {
    const long double m = 2 * x;
    long double product = 1;
    for (std::int32_t k = 1; static_cast<long double>(k) <= m - 2; k += 2) {
      product *= static_cast<long double>(k) * 0.5L;
    }
    return platform::ln(product * sqrt_pi);
  }
  return log_gamma_large(x);
}

long double log_gamma_large(long double x) {
  long double s = log_gamma_leading_numerator;
  for (const NestedFractionLevel& level : log_gamma_levels) {
    s = s / (x + level.pole) + level.addend;
  }
  s = s / x + log_gamma_last_addend;
  return platform::ln(s) + (x - 0.5L) * platform::ln(x + log_gamma_final_shift) - x;
}

long double betain(long double x, long double p, long double q, long double lbeta) {
  long double sum = x;
  if (p < 0 || q < 0 || x < 0 || x > 1 || x == 0 || x == 1) {
    return sum;
  }

  long double pq = p + q;
  long double y = 1 - x;
  long double xs = x;
  long double ps = p;
  long double qs = q;
  const bool swapped = !(p >= pq * x);
  if (swapped) {
    xs = y;
    y = x;
    ps = q;
    qs = p;
  }

  long double term = 1;
  std::int32_t i = 1;
  sum = 1;
  std::int32_t n = round_to_int32(qs + y * pq);  // steps of the reduction still to come
  long double ratio = xs / y;
  long double f = qs - static_cast<long double>(i);
  if (n == 0) {
    ratio = xs;
  }
  for (;;) {
    term = term * f * ratio / (ps + static_cast<long double>(i));
    sum = sum + term;
    f = std::fabs(term);
    if (f < betain_tolerance && f < betain_tolerance * sum) {
      break;
    }
    ++i;
    --n;
    if (n >= 0) {
      f = qs - static_cast<long double>(i);
      if (n == 0) {
        ratio = xs;
      }
    } else {
      f = pq;
      pq = pq + 1;
    }
    if (i > betain_term_limit) {
      platform::show_message("betain ルーティンにおいて10万回繰り返しても収束しませんでした");
      return sum;
    }
  }

  sum = sum * platform::exp(ps * platform::ln(xs) + (qs - 1) * platform::ln(y) - lbeta) / ps;
  if (swapped) {
    sum = 1 - sum;
  }
  return sum;
}

long double normal_upper_tail(long double x) {
  const long double z = std::fabs(x);
  const long double z2 = z * z;
  const long double density = platform::exp(-0.5L * z2) * inverse_sqrt_two_pi;
  long double fraction = 0;
  long double upper = 0;
  if (z >= normal_tail_switch) {
    for (int n = normal_tail_levels; n >= 1; --n) {
      fraction = static_cast<long double>(n) / (z + fraction);
    }
    upper = density / (z + fraction);
  } else {
    long double sign = -1;
    for (int n = normal_tail_levels; n >= 1; --n) {
      fraction = static_cast<long double>(n) * z2 / (static_cast<long double>(2 * n + 1) + sign * fraction);
      sign = -sign;
    }
    upper = 0.5L - z * density / (1 - fraction);
  }
  return x >= 0 ? upper : 1 - upper;
}

}  // namespace nct::calculator_method
