// Quantiles and noncentrality: safeguarded Newton iteration on the logarithm of the smaller tail.
//
// Quantile: t with P(T <= t) = p (or P(T > t) = p), solved in w = asinh t, where ln P is nearly linear
// in both the power-law tails of small df and, after a few steps, the normal-like tails of large df;
// the slope is d ln P/dw = ±f(t) cosh w / P. Noncentrality: δ with P(T <= t; df, δ) = p, solved in δ
// with d P/dδ = -E φ(t S - δ). Both start from the normal approximation of Abramowitz & Stegun
// 26.7.10, P(T <= t) ≈ Φ((t (1 - 1/(4 df)) - δ) / √(1 + t²/(2 df))), with the normal quantile of
// A&S 26.2.23 (within 4.5e-4), then keep a bracket: a Newton step that leaves it is replaced by
// bisection, and an unbracketed side is searched with steps growing fourfold. Typically 4 to 8
// iterations, at most 60. A slope needs a few digits only (the root is set by the tail): the quantile
// takes a difference quotient at its first point and secant slopes after that, one tail per
// iteration; the noncentrality takes -E φ(t S - δ) to 2^-20 beside each tail.
#include "accurate/integrals.hpp"
#include "nct/accurate/noncentral_t.hpp"
#include "accurate/normal.hpp"
#include "accurate/precision_guard.hpp"

#include <cmath>
#include <limits>

namespace nct::accurate {
namespace {

constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double not_a_number = std::numeric_limits<long double>::quiet_NaN();
constexpr long double largest_asinh = 11357.2165534747L;  // asinh of the largest long double (11357.21655347470389...), rounded down
constexpr long double step_tolerance = 1.3877787807814456755e-17L;  // 2^-56
constexpr int max_iterations = 60;
// The relative accuracy an answer's tail must reach (in ln P) at the answer or at a neighbour within its
// rounding: well above the tails' measured 3.4e-16, far below any fault worth catching.
constexpr long double tail_tolerance = 1.0e-14L;
// The rounding of an answer, relative: a few ulps of a long double (2^-60).
constexpr long double answer_rounding = 8.67361737988403547206e-19L;

struct Evaluation {
  long double value;  // increasing function whose zero is sought
  long double slope;
};

// What is known of the zero of an increasing function g: it lies in [lo, hi]; g(lo) < 0 where
// lo_known, g(hi) > 0 where hi_known.
struct Bracket {
  long double lo;
  long double hi;
  long double g_lo = 0;
  long double g_hi = 0;
  bool lo_known = false;
  bool hi_known = false;
};

struct Root {
  long double x;
  bool reached;  // false: the sign at a limit shows the root lies beyond it
};

// The zero of an increasing function g within `bracket` (whose ends are the search's limits), from x0.
// The answer is not checked here: the callers evaluate g there against their accuracy.
template <class Function>
Root solve_increasing(const Function& g, long double x0, Bracket bracket, long double search_step) {
  const long double low_limit = bracket.lo;
  const long double high_limit = bracket.hi;
  long double& lo = bracket.lo;
  long double& hi = bracket.hi;
  long double x = std::fmin(std::fmax(x0, low_limit), high_limit);
  for (int iteration = 0; iteration < max_iterations; ++iteration) {
    const Evaluation e = g(x);
    if (e.value == 0) {
      return {x, true};
    }
    if (e.value < 0) {
      lo = x;
      bracket.g_lo = e.value;
      bracket.lo_known = true;
      if (x == high_limit) {
        return {x, false};
      }
    } else {
      hi = x;
      bracket.g_hi = e.value;
      bracket.hi_known = true;
      if (x == low_limit) {
        return {x, false};
      }
    }
    const bool bracketed = bracket.lo_known && bracket.hi_known;
    long double next = x - e.value / e.slope;
    if (std::fabs(next - x) <= step_tolerance * std::fabs(x) && next >= lo && next <= hi) {
      return {next, true};  // within rounding of the root: further steps only follow the noise in g
    }
    const bool newton_inside = e.slope > 0 && std::isfinite(next) && next > lo && next < hi;
    if (!newton_inside) {
      if (bracketed) {
        // a Newton step that leaves the bracket (often by rounding, next to the root): secant, else
        // bisection
        next = lo - bracket.g_lo * ((hi - lo) / (bracket.g_hi - bracket.g_lo));
        if (!(next > lo && next < hi)) {
          next = 0.5L * (lo + hi);
        }
      } else {
        next = e.value < 0 ? std::fmin(x + search_step, high_limit) : std::fmax(x - search_step, low_limit);
        search_step *= 4;
      }
    } else if (!bracketed && std::fabs(next - x) > search_step) {
      // an unbracketed Newton step is trusted only up to the current search step
      next = next > x ? x + search_step : x - search_step;
      search_step *= 4;
    }
    if (std::fabs(next - x) <= step_tolerance * std::fabs(next) ||
        std::fabs(next - x) <= std::numeric_limits<long double>::min() ||
        (bracketed && hi - lo <= step_tolerance * std::fabs(next))) {
      return {next, true};
    }
    x = next;
  }
  return {x, true};
}

// Whether the increasing function `difference` (ln P - ln q or its negative) has its zero at x within
// what the problem allows: |difference(x)| within the tails' accuracy, or a change of sign within
// ±rounding of x (the uncertainty the answer's own rounding leaves). Measured at the neighbours rather
// than from a slope, so that a wrong slope cannot excuse a wrong answer; a NaN never passes.
template <class Function>
bool verified(const Function& difference, long double x, long double rounding) {
  const long double at = difference(x);
  if (std::fabs(at) <= tail_tolerance) {
    return true;
  }
  if (!(rounding > 0) || std::isnan(at)) {
    return false;
  }
  return at > 0 ? difference(x - rounding) <= tail_tolerance : difference(x + rounding) >= -tail_tolerance;
}

// Normal quantile Φ⁻¹(q) for 0 < q <= 1/2 from ln q, A&S 26.2.23 (absolute error below 4.5e-4).
long double rough_normal_quantile(long double log_q) {
  const long double r = std::sqrt(-2 * log_q);
  return -(r - (2.515517L + r * (0.802853L + r * 0.010328L)) /
                   (1 + r * (1.432788L + r * (0.189269L + r * 0.001308L))));
}

// Starting t for P(T <= t) = p from A&S 26.7.10 with z = Φ⁻¹(p): (c t - δ)² = z² (1 + t²/(2 df)).
long double approximate_quantile(long double z, long double df, long double delta) {
  const long double c = 1 - 1 / (4 * df);
  const long double a = c * c - z * z / (2 * df);
  const long double discriminant = c * c * delta * delta - a * (delta * delta - z * z);
  if (!(a > 0 && discriminant >= 0 && c > 0)) {
    return delta + z;
  }
  const long double root = std::sqrt(discriminant);
  // the root with c t - δ of the sign of z
  return z >= 0 ? (c * delta + root) / a : (c * delta - root) / a;
}

// ln f(t) to the few digits a Newton slope needs (finite t).
long double log_density_for_slope(long double t, long double df, long double delta) {
  if (detail::is_normal_limit(df)) {
    const detail::Sum2 log_f = detail::log_normal_density(t - delta, 0);
    return log_f.head + log_f.tail;
  }
  return detail::normal_density_mean(1, t, df, delta, detail::slope_agreement).log();
}

bool valid_shape(long double df, long double delta) {
  return df > 0 && std::fabs(delta) <= max_noncentrality;
}

// t with P(T <= t) = p (upper false) or P(T > t) = p (upper true).
[[gnu::noinline]] Result quantile(bool upper, long double p, long double df, long double delta) {
  if (!valid_shape(df, delta)) {
    return {not_a_number, Status::invalid_argument};
  }
  if (!(p > 0 && p < 1)) {
    return {not_a_number, Status::probability_out_of_range};
  }
  // Work on the smaller tail: P(side) = q <= 1/2, 1 - p exact for p >= 1/2.
  const bool small = p <= 0.5L;
  const bool use_upper = upper == small;
  const long double q = small ? p : 1 - p;
  const long double log_q = std::log(q);
  const auto log_tail_difference = [&](long double w) {
    const long double t = std::sinh(w);
    const long double log_p = (use_upper ? log_upper_tail(t, df, delta) : log_lower_tail(t, df, delta)).value;
    return use_upper ? log_q - log_p : log_p - log_q;
  };
  // The tail at t = 0 is Φ(∓δ), known exactly whatever df: it fixes the answer's sign. (For df far
  // below 1 the tails are flat over most of the long double range, and a search from a rough start
  // could otherwise settle anywhere on that plateau.)
  const long double at_zero = log_tail_difference(0);
  if (at_zero == 0) {
    return {0, Status::ok};
  }
  Bracket bracket{at_zero < 0 ? 0 : -largest_asinh, at_zero < 0 ? largest_asinh : 0};
  (at_zero < 0 ? bracket.g_lo : bracket.g_hi) = at_zero;
  (at_zero < 0 ? bracket.lo_known : bracket.hi_known) = true;
  const long double z_lower = use_upper ? -rough_normal_quantile(log_q) : rough_normal_quantile(log_q);
  const long double t0 = detail::is_normal_limit(df) ? delta + z_lower : approximate_quantile(z_lower, df, delta);
  const long double w0 = (t0 > 0) == (at_zero < 0) && t0 != 0 ? std::asinh(t0) : (at_zero < 0 ? 1 : -1);
  // The slope is the secant's through the last two points, where that is positive: superlinear near
  // the root, and one tail per iteration instead of a tail and a density. At the first point it is a
  // difference quotient over a step of 2^-12 (relative), a few digits being enough; the density
  // where neither is positive.
  bool first = true;
  long double last_w = 0;
  long double last_value = 0;
  const auto g = [&](long double w) -> Evaluation {
    const long double value = log_tail_difference(w);
    long double slope = 0;
    if (first) {
      const long double nearby = w + std::ldexp(std::fmax(1.0L, std::fabs(w)), -12);
      slope = (log_tail_difference(nearby) - value) / (nearby - w);
    } else if (w != last_w) {
      slope = (value - last_value) / (w - last_w);
    }
    if (!(slope > 0 && std::isfinite(slope))) {
      const long double t = std::sinh(w);
      const long double log_p = use_upper ? log_q - value : value + log_q;
      slope = std::exp(log_density_for_slope(t, df, delta) - log_p) * std::cosh(w);
    }
    first = false;
    last_w = w;
    last_value = value;
    return {value, slope};
  };
  const Root root = solve_increasing(g, w0, bracket, 1);
  if (!root.reached) {
    return {root.x > 0 ? infinity : -infinity, Status::ok};
  }
  // The check: the tail at the answer t matches p within the tails' accuracy, or crosses it within the
  // rounding of t.
  const long double t = std::sinh(root.x);
  const auto difference_at_t = [&](long double at) { return log_tail_difference(std::asinh(at)); };
  if (verified(difference_at_t, t, answer_rounding * std::fabs(t))) {
    return {t, Status::ok};
  }
  // No point found: the answer may still lie beyond the long double range on the answer's side.
  const long double limit = at_zero < 0 ? largest_asinh : -largest_asinh;
  const long double at_limit = log_tail_difference(limit);
  if (at_zero < 0 ? at_limit < 0 : at_limit > 0) {
    return {at_zero < 0 ? infinity : -infinity, Status::ok};
  }
  return {not_a_number, Status::no_accurate_answer};
}

// δ with P(T <= t; df, δ) = p.
[[gnu::noinline]] Result noncentrality_result(long double t, long double df, long double p) {
  if (std::isnan(t) || !(df > 0)) {
    return {not_a_number, Status::invalid_argument};
  }
  if (!(p > 0 && p < 1)) {
    return {not_a_number, Status::probability_out_of_range};
  }
  if (std::isinf(t)) {
    return {not_a_number, Status::not_reachable};
  }
  const bool small = p <= 0.5L;
  const long double q = small ? p : 1 - p;
  const long double log_q = std::log(q);
  const long double z = small ? rough_normal_quantile(log_q) : -rough_normal_quantile(log_q);
  long double delta0 = t - z;
  if (!detail::is_normal_limit(df)) {
    delta0 = t * (1 - 1 / (4 * df)) - z * std::sqrt(1 + t * t / (2 * df));
  }
  delta0 = std::isfinite(delta0) ? delta0 : std::copysign(max_noncentrality, delta0);
  // P(T <= t) falls as δ grows: ln P_lower - ln q rises with -δ, ln P_upper - ln q rises with δ.
  const auto log_tail_difference = [&](long double delta) {
    if (small) {
      return log_q - log_lower_tail(t, df, delta).value;
    }
    return log_upper_tail(t, df, delta).value - log_q;
  };
  const auto g = [&](long double delta) -> Evaluation {
    const detail::Sum2 normal = detail::log_normal_density(t - delta, 0);
    const long double log_slope = detail::is_normal_limit(df)
                                      ? normal.head + normal.tail
                                      : detail::normal_density_mean(0, t, df, delta, detail::slope_agreement).log();
    const long double value = log_tail_difference(delta);
    const long double log_p = small ? log_q - value : value + log_q;
    return {value, std::exp(log_slope - log_p)};
  };
  const Root root = solve_increasing(g, delta0, Bracket{-max_noncentrality, max_noncentrality}, 1);
  if (!root.reached) {
    return {not_a_number, Status::not_reachable};
  }
  if (verified(log_tail_difference, root.x, answer_rounding * std::fabs(root.x))) {
    return {root.x, Status::ok};
  }
  // No δ found: p may lie beyond what |δ| <= max_noncentrality gives.
  if (log_tail_difference(-max_noncentrality) > 0 || log_tail_difference(max_noncentrality) < 0) {
    return {not_a_number, Status::not_reachable};
  }
  return {not_a_number, Status::no_accurate_answer};
}

}  // namespace

// Each public function holds the full x87 precision while its computation runs.
Result lower_tail_quantile(long double p, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return quantile(false, p, df, delta);
}

Result upper_tail_quantile(long double p, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return quantile(true, p, df, delta);
}

Result noncentrality(long double t, long double df, long double p) noexcept {
  const detail::FullPrecision precision;
  return noncentrality_result(t, df, p);
}

}  // namespace nct::accurate
