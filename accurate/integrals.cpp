// Method: the integrand's logarithm L is evaluated with its argument u e^x - v carried as a sum of two
// long doubles (so that neither the rounding of e^x nor the cancellation against v is amplified by
// |ln Φ|'s slope), the maximum is found by safeguarded Newton on L', and ∫ exp(L - M) dx is taken by
// the trapezoidal rule in y after x = x_max + σ sinh(y), σ = (-L'')^(-1/2) at the maximum; where the
// Φ factor switches away from the peak, by three double-exponential pieces with the switch as an end
// (see Map). The step is halved until two levels agree to 2^-52 (or a looser agreement asked for).
// A node's term is exp(L - M) with Φ, where it is computed directly (argument above -8), kept out of
// the exponent as a factor: one logarithm fewer per node.
#include "accurate/integrals.hpp"

#include "accurate/normal.hpp"

#include <cmath>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>

namespace nct::accurate::detail {
namespace {

constexpr long double first_step = 0.5L;
constexpr int max_levels = 8;
constexpr int max_nodes_per_side = 4000;
constexpr long double max_y = 11000;  // e^y stays finite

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
    static constexpr long double inverse_factorials[] = {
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

// An integrand's value exp(log) · factor: the factor spares the logarithm of a Φ computed directly.
struct IntegrandValue {
  Sum2 log;
  long double factor;
  Sum2 full_log() const { return {log.head, log.tail + std::log(factor)}; }
};

// A change of variable x(y) for the trapezoidal rule in y, with its derivative.
struct MappedPoint {
  long double x;
  long double jacobian;  // dx/dy
};

// The three maps: the whole line around a peak, x = anchor + scale·sinh y; a half line from an
// endpoint, x = anchor + scale·exp(y - e^-y) (scale signed: its sign is the direction), whose nodes
// crowd double-exponentially towards the endpoint and spread geometrically away from it; and an
// interval of half length |scale| around its midpoint, x = anchor + scale·tanh(π/2 sinh y)
// (Takahasi & Mori 1974, Publ. RIMS Kyoto 9; Mori & Sugihara 2001, "The double-exponential
// transformation in numerical analysis", J. Comput. Appl. Math. 127). Each puts geometrically graded
// nodes at its ends, so a feature sitting there is resolved at every scale.
enum class MapKind { whole_line, half_line, interval };

struct Map {
  MapKind kind;
  long double anchor;
  long double scale;

  // The point at y, given e = e^y (the walk keeps it by multiplication).
  MappedPoint at(long double y, long double e) const {
    constexpr long double half_pi = 1.57079632679489661923132169163975144L;
    const long double inverse = 1 / e;
    switch (kind) {
      case MapKind::whole_line:
        return {anchor + scale * (0.5L * (e - inverse)), scale * (0.5L * (e + inverse))};
      case MapKind::half_line: {
        const long double distance = e * std::exp(-inverse);
        return {anchor + scale * distance, std::fabs(scale) * distance * (1 + inverse)};
      }
      case MapKind::interval:
        break;
    }
    // tanh s = ±(1 - q)/(1 + q) and 1/cosh² s = 4q/(1 + q)², q = e^(-2|s|): no overflow for large |y|;
    // x is measured from the nearer end, where the nodes crowd.
    const long double s = half_pi * (0.5L * (e - inverse));
    const long double q = std::exp(-2 * std::fabs(s));
    const long double from_end = 2 * q / (1 + q);
    const long double end = y >= 0 ? anchor + scale : anchor - scale;
    const long double x = y >= 0 ? end - scale * from_end : end + scale * from_end;
    return {x, std::fabs(scale) * half_pi * (0.5L * (e + inverse)) * (4 * q / ((1 + q) * (1 + q)))};
  }
};

// Σ over the pieces of h Σ_k exp(L(x(kh)) - top) x'(kh), with the step h halved until two levels
// agree to 2^-52 (the error of the trapezoidal rule falls exponentially for such analytic integrands:
// Trefethen & Weideman 2014, "The exponentially convergent trapezoidal rule", SIAM Review 56(3)).
// A looser test that extrapolates the squaring of the error from the last changes stops too early
// where the switch of Φ slows the convergence (errors up to 6e-14 on random points), hence this one.
// Each piece is walked outward from y = 0 until its terms are below 1e-23 of `unit` (the size of the
// main peak's contribution) and falling. On every piece L is monotone or has its maximum inside, so
// a negligible, falling term is not followed by a large one.
template <class Integrand, std::size_t piece_count>
long double integrate(const Integrand& integrand, const Sum2& top, const std::array<Map, piece_count>& pieces,
                      long double unit, long double agreement = full_agreement) {
  const long double negligible = 1.0e-23L * unit;
  const auto term = [&](const Map& map, long double y, long double e) {
    const MappedPoint p = map.at(y, e);
    const IntegrandValue value = integrand(p.x);
    const long double log_ratio = (value.log.head - top.head) + (value.log.tail - top.tail);
    return log_ratio < -11000 ? 0 : std::exp(log_ratio) * value.factor * p.jacobian;
  };
  // the nodes ±(first + k·stride)
  const auto nodes_sum = [&](long double first, long double stride, bool with_centre) {
    long double sum = 0;
    for (const Map& map : pieces) {
      if (with_centre) {
        sum += term(map, 0, 1);
      }
      for (const long double side : {1.0L, -1.0L}) {
        long double previous = std::numeric_limits<long double>::max();
        long double y = first;
        long double e = std::exp(side * first);
        const long double growth = std::exp(side * stride);
        for (int k = 0; k < max_nodes_per_side && y < max_y; ++k, y += stride, e *= growth) {
          const long double value = term(map, side * y, e);
          sum += value;
          if (value < negligible && value <= previous) {
            break;
          }
          previous = value;
        }
      }
    }
    return sum;
  };
  long double h = first_step;
  long double sum = nodes_sum(h, h, true);
  long double estimate = h * sum;
  for (int level = 1; level < max_levels; ++level) {
    h *= 0.5L;
    sum += nodes_sum(h, 2 * h, false);
    const long double refined = h * sum;
    const bool converged = std::fabs(refined - estimate) <= agreement * refined;
    estimate = refined;
    if (converged) {
      break;
    }
  }
  return estimate;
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
    const long double newton = x - d.first / d.second;
    // Converged only by a Newton step small against the local width 1/√(-L''). A bisection step is
    // never taken as converged: where ln f_X is nearly linear (e^(df x) for very negative x), L'' is
    // tiny, the local width huge, and a point far down the slope would pass for the maximum.
    if (d.second < 0 && newton > std::fmin(lo, hi) && newton < std::fmax(lo, hi)) {
      if (std::fabs(newton - x) <= 1.0e-6L / std::sqrt(-d.second) || newton == x) {
        return newton;
      }
      x = newton;
      continue;
    }
    const long double next = 0.5L * (lo + hi);
    if (next == x) {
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
    const long double bend = hazard == 0 ? 0 : pull * (1 - us * (hazard + z));
    const long double spread = 2 * chi.a * p.minus_one * (p.value + 1);
    return {pull - spread, bend - 4 * chi.a * p.value * p.value};
  };
  const long double initial_step = std::fmin(1.0L, 1 / std::sqrt(4 * chi.a));
  const long double x_max = find_maximum(derivatives, 0, initial_step);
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

ScaledValue normal_density_mean(int power, long double t, long double df, long double delta, long double agreement) {
  const ChiLogDensity chi = chi_log_density(df);
  const long double k = power;
  const auto integrand = [&](long double x) {
    const ExpPoint p = exp_point(x);
    const Sum2 z = affine_of_exp(t, delta, p);
    const Sum2 log_density = log_normal_density(z.head, z.tail);
    return IntegrandValue{{log_density.head, log_density.tail + (k * x + (chi.log_peak_rest - chi_drop(chi.a, p)))}, 1};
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
  const Sum2 top = integrand(x_max).full_log();
  if (!std::isfinite(top.head + top.tail)) {
    return {top.head + top.tail, 0, 1};
  }
  const std::array<Map, 1> whole{Map{MapKind::whole_line, x_max, sigma}};
  return {top.head, top.tail, chi.sqrt_a * integrate(integrand, top, whole, sigma, agreement)};
}

}  // namespace nct::accurate::detail
