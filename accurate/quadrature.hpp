// The quadrature engine shared by the accurate routines' integrals (integrals.hpp over ln S,
// gamma_mixture.hpp over the normal variable): integrands as logarithms with the maximum found by
// safeguarded Newton, then the trapezoidal rule after a change of variable that grades the nodes
// geometrically (sinh around a peak, double-exponential maps at ends), with the step halved until two
// levels agree.
#pragma once

#include "accurate/exponential.hpp"
#include "accurate/integrals.hpp"
#include "accurate/normal.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>

namespace nct::accurate::detail {

inline constexpr long double first_step = 0.5L;
inline constexpr int max_levels = 8;
inline constexpr int max_nodes_per_side = 4000;
inline constexpr long double max_y = 11000;  // e^y stays finite

inline Sum2 renormalise(long double head, long double tail) {
  const long double sum = head + tail;
  if (!std::isfinite(sum)) {
    return {sum, 0};
  }
  return {sum, tail - (sum - head)};
}

// e^x as 1 + m (m = expm1 x) for x >= -1/2, where it keeps |x| ulps of e^x; as s = e^x below.
struct ExpPoint {
  long double x;
  long double value;      // e^x
  long double minus_one;  // e^x - 1
};

inline ExpPoint exp_point(long double x) {
  if (x < -0.5L) {
    const long double s = exponential(x);
    return {x, s, s - 1};
  }
  const long double m = exponential_minus_one(x);
  return {x, m + 1, m};
}

// u e^x - v as a sum of two long doubles.
inline Sum2 affine_of_exp(long double u, long double v, const ExpPoint& p) {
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
  // Laplace's method (de Bruijn, "Asymptotic Methods in Analysis", 1958, ch. 4), ∫ exp(L - M) ≈ √(2π) σ,
  // where the nodes cannot do better:
  //  - a peak (pieces[0] starts at it) narrower than 2^-59 of its position, that is within 16 ulps:
  //    its nodes would round onto a few long doubles on either side of the maximum, where L falls by
  //    (ulp/σ)²/2 or more, or rises above `top`, itself the rounded maximum (df above about 1e38
  //    with |ln S| at the peak of order 1);
  //  - a maximum M beyond 2^64 in magnitude: L's own rounding at the nodes (ulps of M, 2 or more)
  //    then makes the quadrature's terms noise (once overflowing it), while ln ∫ = M + ln(√(2π) σ)
  //    needs ln ∫'s error (of order 1 at most) only within M's ulps; the value underflows.
  constexpr long double peak_resolution = 1.73472347597680709441e-18L;  // 2^-59
  constexpr long double largest_resolved_log = 18446744073709551616.0L;  // 2^64
  if (unit <= std::fabs(pieces[0].anchor) * peak_resolution ||
      std::fabs(top.head + top.tail) >= largest_resolved_log) {
    return sqrt_two_pi * unit;
  }
  const long double negligible = 1.0e-23L * unit;
  const auto term = [&](const Map& map, long double y, long double e) {
    const MappedPoint p = map.at(y, e);
    const IntegrandValue value = integrand(p.x);
    const long double log_ratio = (value.log.head - top.head) + (value.log.tail - top.tail);
    return log_ratio < -11000 ? 0 : exponential(log_ratio) * value.factor * p.jacobian;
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
  long double last_step = std::numeric_limits<long double>::infinity();
  long double step_before_last = last_step;
  for (int iteration = 0; iteration < 200; ++iteration) {
    d = derivatives(x);
    if (d.first == 0 || !std::isfinite(d.first)) {
      break;
    }
    (d.first > 0 ? lo : hi) = x;
    const long double newton = x - d.first / d.second;
    // Converged only by a Newton step small against the local width 1/√(-L''). A bisection step is
    // never taken as converged: where ln f_X is nearly linear (e^(df x) for very negative x), L'' is
    // tiny, the local width huge, and a point far down the slope would pass for the maximum. Newton's
    // step must also be at most half the step before last (Press et al., "Numerical Recipes", 3rd ed.,
    // §9.4): on an exponential slope (L' ∝ -e^(2x) where ln Φ ≈ -z²/2) it advances by a constant ½.
    const bool take_newton = d.second < 0 && newton > std::fmin(lo, hi) && newton < std::fmax(lo, hi) &&
                             2 * std::fabs(newton - x) <= step_before_last;
    if (take_newton && std::fabs(newton - x) <= 1.0e-6L / std::sqrt(-d.second)) {
      return newton;
    }
    const long double next = take_newton ? newton : 0.5L * (lo + hi);
    if (next == x) {
      return next;
    }
    step_before_last = last_step;
    last_step = std::fabs(next - x);
    x = next;
  }
  return x;
}

inline long double curvature_scale(long double second_derivative) {
  if (second_derivative < 0 && std::isfinite(second_derivative)) {
    return 1 / std::sqrt(-second_derivative);
  }
  return 1;
}

}  // namespace nct::accurate::detail
