// Method: the integrand's logarithm L is evaluated with its argument u e^x - v carried as a sum of two
// long doubles (so that neither the rounding of e^x nor the cancellation against v is amplified by
// |ln Φ|'s slope), the maximum is found by safeguarded Newton on L', and ∫ exp(L - M) dx is taken by
// the trapezoidal rule in y after x = x_max + σ sinh(y), σ = (-L'')^(-1/2) at the maximum; where the
// Φ factor switches away from the peak, by three double-exponential pieces with the switch as an end
// (see Map). The step is halved until two levels agree to 2^-52 (or a looser agreement asked for).
// A node's term is exp(L - M) with Φ, where it is computed directly (argument above -8), kept out of
// the exponent as a factor: one logarithm fewer per node.
#include "accurate/integrals.hpp"

#include "accurate/exponential.hpp"
#include "accurate/normal.hpp"
#include "accurate/quadrature.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace nct::accurate::detail {
namespace {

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


// a h(2x) = a (e^2x - 1 - 2x) >= 0, without cancellation near x = 0 and without underflow of x² when
// a is huge.
long double chi_drop(long double a, const ExpPoint& p) {
  const long double y = 2 * p.x;
  if (std::fabs(y) < 1) {
    // h(y) = y² Σ y^k/(k+2)!, k = 0..21
    long double series = 0;
    for (std::size_t k = 22; k-- > 0;) {
      series = series * y + inverse_factorials[k + 2];
    }
    return (a * y) * (y * series);
  }
  if (p.x < 0) {
    return a * (p.value * p.value + (-1 - y));
  }
  return a * (p.minus_one * (p.minus_one + 2) - y);
}

// The maximum over x = ln s of -(t s - δ)²/2 + k x - a (s² - 1 - 2x), the logarithm of s^k φ(t s - δ)
// times the chi density: L'(x) = c + tδ s - (t² + 2a) s² with c = k + 2a has one positive root s;
// with r = √(t² + 2a), b = tδ/r, H = √(b² + 4c): r s = (b + H)/2, taken in the form free of
// cancellation, and L'' = -(c + (r s)²) there. Every quantity stays within the long double range
// for any finite t (r s is at most about |δ| + √c).
struct GaussianPeak {
  long double x;
  long double sigma;  // (-L'')^(-1/2)
  long double scaled_s;  // t s, the normal variable's argument without δ
};

GaussianPeak gaussian_peak(long double t, long double a, long double delta, long double k) {
  const long double c = k + 2 * a;
  const long double r = std::hypot(t, std::sqrt(2 * a));
  const long double b = t / r * delta;
  const long double big_h = std::hypot(b, 2 * std::sqrt(c));
  const long double rs = b >= 0 ? 0.5L * (b + big_h) : 2 * (c / (big_h - b));
  // x = ln(rs/r). Near rs = r, as log1p of (rs - r)/r = (b rs + k - t²)/(r (rs + r)) (rs² = b rs + c):
  // the difference of the two logarithms would carry their rounding, ulps of ln r, where the peak's
  // width σ ≈ 1/r is far smaller for large df (a peak 1e9 σ off at df = 1e52).
  const long double relative_excess = (b * (rs / r) + (k / r - t * (t / r))) / (rs + r);
  const long double x = std::fabs(relative_excess) < 0.5L ? std::log1p(relative_excess) : std::log(rs) - std::log(r);
  return {x, 1 / std::hypot(std::sqrt(c), rs), t / r * rs};
}

}  // namespace

long double ScaledValue::log() const { return log_scale + (log_scale_rest + std::log(factor)); }

long double ScaledValue::value() const {
  constexpr long double lowest_safe_scale = -11340;  // e^-11340 is still a normal long double
  if (log_scale == 0 && log_scale_rest == 0) {
    return factor;  // a series' plain value
  }
  if (log_scale > lowest_safe_scale) {
    // The factor's power of two is applied to the partial product it keeps normal: last where it is
    // below 1 (a factor near 1e-4863, as the gamma mixture gives for df near 1e-4940, would otherwise
    // leave e^rest · factor below the normal range and round it there, although the value is not).
    int exponent = 0;
    const long double mantissa = std::frexp(factor, &exponent);
    const long double rest = exponential(log_scale_rest) * mantissa;
    if (exponent < 0) {
      return std::ldexp(exponential(log_scale) * rest, exponent);
    }
    return exponential(log_scale) * std::ldexp(rest, exponent);
  }
  return std::exp(log());
}

std::optional<ScaledValue> normal_density_times(const Sum2& z, long double factor) {
  if (!(factor > 0 && std::isfinite(factor))) {
    return std::nullopt;
  }
  const Sum2 log_density = log_normal_density(z.head, z.tail);  // ln φ(z)
  return ScaledValue{log_density.head, log_density.tail, factor};
}

ScaledValue normal_cdf_mean(long double u, long double df, long double v) {
  const ChiLogDensity chi = chi_log_density(df);
  const auto integrand = [&](long double x) {
    const ExpPoint p = exp_point(x);
    const Sum2 z = affine_of_exp(u, v, p);
    const ScaledNormalCdf cdf = scaled_normal_cdf(z.head, z.tail);
    return IntegrandValue{{cdf.quadratic, cdf.rest + (chi.log_peak_rest - chi_drop(chi.a, p))}, cdf.factor};
  };
  // L'(x) = u s λ(z) - 2a (s² - 1), L''(x) = u s λ - (u s)² λ (λ + z) - 4a s², λ = φ/Φ at z = u s - v.
  const auto derivatives = [&](long double x) -> Derivatives {
    const ExpPoint p = exp_point(x);
    const long double us = u * p.value;
    const long double z = us - v;
    const long double hazard = log_normal_cdf(z, 0, true).hazard;
    const long double pull = hazard == 0 ? 0 : us * hazard;
    // λ + z → -1/z as z → -∞ (λ = z + 1/(z + 2/(z + ...)) in Laplace's continued fraction): formed
    // as that where the difference of λ and -z would be lost to rounding (and us (λ + z) overflow)
    const long double hazard_excess = z < -4294967296.0L ? -1 / z : hazard + z;
    const long double bend = hazard == 0 ? 0 : pull * (1 - us * hazard_excess);
    const long double spread = 2 * chi.a * p.minus_one * (p.value + 1);
    return {pull - spread, bend - 4 * chi.a * p.value * p.value};
  };
  // Where Φ's argument is below 0 at the peak of the Gaussian approximation ln Φ(z) ≈ -z²/2, the
  // maximum lies near that peak, possibly far from the chi density's own (x = 0): for |u| beyond about
  // 1e2466 the derivatives at x = 0 overflow, and a search from there would not reach it.
  const GaussianPeak gaussian = gaussian_peak(u, chi.a, v, 0);
  const long double start = gaussian.scaled_s - v < 0 ? gaussian.x : 0;
  const long double initial_step = std::fmin(1.0L, 1 / std::sqrt(4 * chi.a));
  const long double x_max = find_maximum(derivatives, start, initial_step);
  const long double sigma = curvature_scale(derivatives(x_max).second);
  const Sum2 top = integrand(x_max).full_log();
  if (!std::isfinite(top.head + top.tail)) {
    return {top.head + top.tail, 0, 1};
  }
  // Φ(u e^x - v) switches between ln Φ ≈ 0 and ln Φ ≈ -z²/2 within about 1/|v| of x* = ln(v/u),
  // where its argument crosses 0. Away from the peak and narrower than the nodes of the whole-line
  // map there, that switch is made an end of the pieces: the peak's half line, the interval between
  // peak and switch, and the half line beyond the switch.
  if (u != 0 && v != 0 && (u > 0) == (v > 0)) {
    const long double x_switch = std::log(std::fabs(v)) - std::log(std::fabs(u));
    const long double width = 1 / std::fabs(v);
    const long double distance = std::fabs(x_switch - x_max);
    // (a e^(2 x*) within the long double range)
    if (width < (sigma + distance) / 16 && distance > 0 && 2 * x_switch + std::log(chi.a) < 11000) {
      const Sum2 at_switch = integrand(x_switch).full_log();
      if ((at_switch.head - top.head) + (at_switch.tail - top.tail) > -80) {
        const long double outward = x_switch > x_max ? 1 : -1;
        const std::array<Map, 3> pieces{Map{MapKind::half_line, x_max, -outward * sigma},
                                        Map{MapKind::interval, 0.5L * (x_max + x_switch), 0.5L * (x_switch - x_max)},
                                        Map{MapKind::half_line, x_switch, outward * width}};
        return {top.head, top.tail, chi.sqrt_a * integrate(integrand, top, pieces, sigma)};
      }
    }
  }
  const std::array<Map, 1> whole{Map{MapKind::whole_line, x_max, sigma}};
  return {top.head, top.tail, chi.sqrt_a * integrate(integrand, top, whole, sigma)};
}

ScaledValue normal_density_mean(long double t, long double df, long double delta, int power, long double agreement) {
  const ChiLogDensity chi = chi_log_density(df);
  const long double k = power;
  const auto integrand = [&](long double x) {
    const ExpPoint p = exp_point(x);
    const Sum2 z = affine_of_exp(t, delta, p);
    const Sum2 log_density = log_normal_density(z.head, z.tail);
    return IntegrandValue{{log_density.head, log_density.tail + (k * x + (chi.log_peak_rest - chi_drop(chi.a, p)))}, 1};
  };
  // The integrand's logarithm is exactly that of gaussian_peak.
  const GaussianPeak peak = gaussian_peak(t, chi.a, delta, k);
  const long double x_max = peak.x;
  const long double sigma = peak.sigma;
  const Sum2 top = integrand(x_max).full_log();
  if (!std::isfinite(top.head + top.tail)) {
    return {top.head + top.tail, 0, 1};
  }
  const std::array<Map, 1> whole{Map{MapKind::whole_line, x_max, sigma}};
  return {top.head, top.tail, chi.sqrt_a * integrate(integrand, top, whole, sigma, agreement)};
}

}  // namespace nct::accurate::detail
