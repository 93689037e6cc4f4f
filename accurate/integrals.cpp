// Method: the integrand's logarithm L is evaluated with its argument u e^x - v carried as a sum of two
// long doubles (so that neither the rounding of e^x nor the cancellation against v is amplified by
// |ln Φ|'s slope), the maximum is found by safeguarded Newton on L', and ∫ exp(L - M) dx is taken
// by the trapezoidal rule in y after x = x_max + σ sinh(y), σ = (-L'')^(-1/2) at the maximum, halving
// the step until two levels agree to 2^-40 (the error of the trapezoidal rule falls exponentially for
// such analytic integrands: Trefethen & Weideman 2014, "The exponentially convergent trapezoidal
// rule", SIAM Review 56(3); the sinh map: Takahasi & Mori 1974, Publ. RIMS Kyoto 9).
#include "accurate/integrals.hpp"

#include "accurate/normal.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace nct::accurate::detail {
namespace {

constexpr long double log_two = 0.693147180559945309417232121458176568L;
constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double first_step = 0.5L;
constexpr int max_levels = 8;
constexpr int max_nodes_per_side = 4000;
constexpr long double max_y = 11000;  // e^y stays finite
constexpr long double negligible_log_term = -64;  // e^-64 = 1.6e-28 of the central term
constexpr long double agreement = 2.220446049250313080847263336181640625e-16L;  // 2^-52

Sum2 renormalise(long double head, long double tail) {
  const long double sum = head + tail;
  if (!std::isfinite(sum)) {
    return {sum, 0};
  }
  return {sum, tail - (sum - head)};
}

// The log chi density of X = ln S around its peak: ln f_X(x) = log_peak - drop(x).
// ln f_X(0) = ln 2 + ½ ln a - ln √(2π) - (Stirling's remainder) = ln √a + log_peak_rest: the ln √a,
// large for large df, is applied as the factor √a after integration, where it cancels against the
// width of the peak without rounding.
struct ChiLogDensity {
  long double a;
  long double log_peak_rest;
  long double sqrt_a;
};

ChiLogDensity chi_log_density(long double df) {
  const long double a = 0.5L * df;
  return {a, log_two - log_gamma_stirling_remainder(a), std::sqrt(a)};
}

// e^x as 1 + m (m = expm1 x) for x >= -1/2, where it keeps |x| ulps of e^x; as s = e^x below.
struct ExpPoint {
  long double x;
  long double value;      // e^x
  long double minus_one;  // e^x - 1
};

ExpPoint exp_point(long double x) {
  if (x < -0.5L) {
    const long double s = std::exp(x);
    return {x, s, s - 1};
  }
  const long double m = std::expm1(x);
  return {x, m + 1, m};
}

// a h(2x) = a (e^2x - 1 - 2x) >= 0, without cancellation near x = 0 and without underflow of x² when
// a is huge.
long double chi_drop(long double a, const ExpPoint& p) {
  const long double y = 2 * p.x;
  if (std::fabs(y) < 1) {
    // h(y) = y² Σ y^k/(k+2)!, k = 0..21
    constexpr long double inverse_factorials[] = {
        5.0e-1L,
        1.66666666666666666666666666666666667e-1L,
        4.16666666666666666666666666666666667e-2L,
        8.33333333333333333333333333333333333e-3L,
        1.38888888888888888888888888888888889e-3L,
        1.98412698412698412698412698412698413e-4L,
        2.48015873015873015873015873015873016e-5L,
        2.75573192239858906525573192239858907e-6L,
        2.75573192239858906525573192239858907e-7L,
        2.50521083854417187750521083854417188e-8L,
        2.08767569878680989792100903212014323e-9L,
        1.60590438368216145993923771701549479e-10L,
        1.14707455977297247138516979786821057e-11L,
        7.64716373181981647590113198578807044e-13L,
        4.77947733238738529743820749111754403e-14L,
        2.81145725434552076319894558301032002e-15L,
        1.56192069685862264622163643500573334e-16L,
        8.22063524662432971695598123687228075e-18L,
        4.11031762331216485847799061843614038e-19L,
        1.95729410633912612308475743735054304e-20L,
        8.89679139245057328674889744250246834e-22L,
        3.86817017063068403771691193152281232e-23L,
    };
    long double series = 0;
    for (int k = 21; k >= 0; --k) {
      series = series * y + inverse_factorials[k];
    }
    return (a * y) * (y * series);
  }
  if (p.x < 0) {
    return a * (p.value * p.value + (-1 - y));
  }
  return a * (p.minus_one * (p.minus_one + 2) - y);
}

// u e^x - v as a sum of two long doubles.
Sum2 affine_of_exp(long double u, long double v, const ExpPoint& p) {
  if (p.x < -0.5L) {
    const TwoProduct product = two_product(u, p.value);
    const Sum2 difference = two_sum(product.high, -v);
    return renormalise(difference.head, difference.tail + product.low);
  }
  const Sum2 constant = two_sum(u, -v);
  const TwoProduct product = two_product(u, p.minus_one);
  const Sum2 sum = two_sum(constant.head, product.high);
  return renormalise(sum.head, sum.tail + (constant.tail + product.low));
}

// ∫ exp(L(x)) dx for L with a single maximum at (or near) x_max and curvature scale sigma there.
template <class LogIntegrand>
ScaledValue integrate(const LogIntegrand& log_integrand, long double x_max, long double sigma,
                      long double prefactor) {
  const Sum2 top = log_integrand(x_max);
  if (!std::isfinite(top.head + top.tail)) {
    return {top.head + top.tail, 0, 1};
  }
  // Terms exp(L(x(y)) - top) cosh y on the nodes y = ±(first + k·stride)·h, walking outward until
  // they are negligible against the central term 1.
  const auto outward_sum = [&](long double first, long double stride) {
    long double sum = 0;
    const long double growth = std::exp(stride);
    for (const long double side : {1.0L, -1.0L}) {
      long double e = std::exp(first);
      long double y = first;
      for (int k = 0; k < max_nodes_per_side && y < max_y; ++k, e *= growth, y += stride) {
        const long double inverse = 1 / e;
        const long double sinh_y = 0.5L * (e - inverse);
        const long double cosh_y = 0.5L * (e + inverse);
        const long double x = x_max + side * sigma * sinh_y;
        const Sum2 log_integrand_x = log_integrand(x);
        const long double log_term = (log_integrand_x.head - top.head) + (log_integrand_x.tail - top.tail);
        // cosh y < e^y: the rest of the walk is negligible once L has fallen this far
        if (!(log_term + y >= negligible_log_term)) {
          break;
        }
        sum += std::exp(log_term) * cosh_y;
      }
    }
    return sum;
  };
  long double h = first_step;
  long double nodes_sum = 1 + outward_sum(h, h);
  long double estimate = h * nodes_sum;
  for (int level = 1; level < max_levels; ++level) {
    h *= 0.5L;
    nodes_sum += outward_sum(h, 2 * h);
    const long double refined = h * nodes_sum;
    const bool converged = std::fabs(refined - estimate) <= agreement * refined;
    estimate = refined;
    if (converged) {
      break;
    }
  }
  return {top.head, top.tail, (prefactor * sigma) * estimate};
}

// Safeguarded Newton for the one sign change (+ to -) of a log-integrand's derivative; derivatives(x)
// gives {L'(x), L''(x)}. Starts at `start`, expands a bracket by doubling steps from `step`.
struct Derivatives {
  long double first;
  long double second;
};

template <class DerivativeFunction>
long double find_maximum(const DerivativeFunction& derivatives, long double start, long double step) {
  long double x = start;
  Derivatives d = derivatives(x);
  if (d.first == 0) {
    return x;
  }
  const long double direction = d.first > 0 ? 1 : -1;
  long double lo = x;  // L' > 0 side
  long double hi = x;  // L' < 0 side
  for (int k = 0; k < 64; ++k) {
    const long double next = x + direction * step;
    const Derivatives dn = derivatives(next);
    if ((dn.first > 0) != (d.first > 0) || dn.first == 0) {
      (direction > 0 ? lo : hi) = x;
      (direction > 0 ? hi : lo) = next;
      break;
    }
    x = next;
    d = dn;
    step *= 2;
  }
  if (lo == hi) {
    return x;
  }
  x = 0.5L * (lo + hi);
  for (int iteration = 0; iteration < 200; ++iteration) {
    d = derivatives(x);
    if (d.first == 0 || !std::isfinite(d.first)) {
      break;
    }
    (d.first > 0 ? lo : hi) = x;
    long double next = x - d.first / d.second;
    if (!(d.second < 0) || !(next > std::fmin(lo, hi) && next < std::fmax(lo, hi))) {
      next = 0.5L * (lo + hi);
    }
    const long double scale = d.second < 0 ? 1 / std::sqrt(-d.second) : std::fabs(hi - lo);
    if (std::fabs(next - x) <= 1.0e-6L * scale || next == x) {
      return next;
    }
    x = next;
  }
  return x;
}

long double curvature_scale(long double second_derivative) {
  if (second_derivative < 0 && std::isfinite(second_derivative)) {
    return 1 / std::sqrt(-second_derivative);
  }
  return 1;
}

}  // namespace

long double ScaledValue::log() const { return log_scale + (log_scale_rest + std::log(factor)); }

long double ScaledValue::value() const {
  constexpr long double lowest_safe_scale = -11340;  // e^-11340 is still a normal long double
  if (log_scale > lowest_safe_scale) {
    return std::exp(log_scale) * (std::exp(log_scale_rest) * factor);
  }
  return std::exp(log());
}

ScaledValue normal_cdf_mean(long double u, long double v, long double df) {
  const ChiLogDensity chi = chi_log_density(df);
  const auto log_integrand = [&](long double x) {
    const ExpPoint p = exp_point(x);
    const Sum2 z = affine_of_exp(u, v, p);
    const LogNormalCdf log_cdf = log_normal_cdf(z.head, z.tail, false);
    return Sum2{log_cdf.quadratic, log_cdf.rest + (chi.log_peak_rest - chi_drop(chi.a, p))};
  };
  // L'(x) = u s λ(z) - 2a (s² - 1), L''(x) = u s λ - (u s)² λ (λ + z) - 4a s², λ = φ/Φ at z = u s - v.
  const auto derivatives = [&](long double x) -> Derivatives {
    const ExpPoint p = exp_point(x);
    const long double us = u * p.value;
    const long double z = us - v;
    const long double hazard = log_normal_cdf(z, 0, true).hazard;
    const long double pull = hazard == 0 ? 0 : us * hazard;
    const long double bend = hazard == 0 ? 0 : pull * (1 - us * (hazard + z));
    const long double spread = 2 * chi.a * p.minus_one * (p.value + 1);
    return {pull - spread, bend - 4 * chi.a * p.value * p.value};
  };
  const long double initial_step = std::fmin(1.0L, 1 / std::sqrt(4 * chi.a));
  const long double x_max = find_maximum(derivatives, 0, initial_step);
  const long double sigma = curvature_scale(derivatives(x_max).second);
  return integrate(log_integrand, x_max, sigma, chi.sqrt_a);
}

ScaledValue normal_density_mean(int power, long double t, long double df, long double delta) {
  const ChiLogDensity chi = chi_log_density(df);
  const long double k = power;
  const auto log_integrand = [&](long double x) {
    const ExpPoint p = exp_point(x);
    const Sum2 z = affine_of_exp(t, delta, p);
    const Sum2 log_density = log_normal_density(z.head, z.tail);
    return Sum2{log_density.head, log_density.tail + (k * x + (chi.log_peak_rest - chi_drop(chi.a, p)))};
  };
  // L'(x) = (k + 2a) + tδ s - (t² + 2a) s² has one positive root s; with r = √(t² + 2a), b = tδ/r,
  // C = k + 2a, H = √(b² + 4C): r s = (b + H)/2, and L'' = -(C + (r s)²) there.
  const long double c = k + 2 * chi.a;
  const long double r = std::hypot(t, std::sqrt(2 * chi.a));
  const long double b = t / r * delta;
  const long double big_h = std::hypot(b, 2 * std::sqrt(c));
  const long double rs = b >= 0 ? 0.5L * (b + big_h) : 2 * (c / (big_h - b));
  const long double x_max = std::log(rs) - std::log(r);
  const long double sigma = 1 / std::hypot(std::sqrt(c), rs);
  return integrate(log_integrand, x_max, sigma, chi.sqrt_a);
}

}  // namespace nct::accurate::detail
