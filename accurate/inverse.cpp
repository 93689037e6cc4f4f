// Quantiles and noncentrality: safeguarded Newton iteration on the logarithm of the smaller tail.
//
// Quantile: t with P(T <= t) = p (or P(T > t) = p), on the side of 0 that the tail at 0, Φ(∓δ), shows,
// solved in x = ln |t|, where ln P is nearly linear at every scale (see quantile()); the slope is
// d ln P/dx = f(t) |t| / P. Noncentrality: δ with P(T <= t; df, δ) = p, solved in δ
// with d P/dδ = -E φ(t S - δ). Both start from the normal approximation of Abramowitz & Stegun
// 26.7.10, P(T <= t) ≈ Φ((t (1 - 1/(4 df)) - δ) / √(1 + t²/(2 df))), with the normal quantile of
// A&S 26.2.23 (within 4.5e-4) (the noncentrality for df below 1 from the limit Φ(-δ)), then keep a
// bracket: a Newton step that leaves it is replaced by bisection, and an unbracketed side is searched
// with steps growing fourfold. Typically 4 to 8 iterations, at most 60. A slope needs a few digits
// only (the root is set by the tail): both take a difference quotient at the first point and secant
// slopes after that, one tail per iteration, and the derivative above only where those fail.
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
// ln |t| of the quantiles' search: from the smallest normal long double's (-11355.14) up to the largest's
// (11356.52340629414394...), rounded inwards.
constexpr long double smallest_log = -11355;
constexpr long double largest_log = 11356.5234062941439L;
constexpr long double largest = std::numeric_limits<long double>::max();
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
// `noise` is the size of g's own rounding: a point where g is within it is taken, and so is the end
// nearer the zero of a bracket with g within it at both ends; further steps would only follow that
// rounding (where the answer is close to 0 on its own scale, many bisections). The answer is not
// checked here: the callers evaluate g there against their accuracy.
template <class Function>
Root solve_increasing(Function&& g, long double x0, Bracket bracket, long double search_step, long double noise) {
  const long double low_limit = bracket.lo;
  const long double high_limit = bracket.hi;
  long double& lo = bracket.lo;
  long double& hi = bracket.hi;
  long double x = std::fmin(std::fmax(x0, low_limit), high_limit);
  // The last two steps' lengths, for the test that a bracketed Newton step converges.
  long double last_step = infinity;
  long double step_before_last = infinity;
  // Whether x is a secant point; whether the point before it was one (that did not stall), and which
  // end that one replaced (hi: true).
  bool at_secant_point = false;
  bool after_secant_point = false;
  bool previous_replaced_hi = false;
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
    if (std::fabs(e.value) <= noise) {
      return {x, true};
    }
    const bool bracketed = bracket.lo_known && bracket.hi_known;
    if (bracketed && -bracket.g_lo <= noise && bracket.g_hi <= noise) {
      return {-bracket.g_lo < bracket.g_hi ? lo : hi, true};
    }
    long double next = x - e.value / e.slope;
    if (std::fabs(next - x) <= step_tolerance * std::fabs(x) && next >= lo && next <= hi) {
      return {next, true};  // within rounding of the root: further steps only follow the noise in g
    }
    // Inside a bracket Newton's step must also be at most half the step before last (Press et al.,
    // "Numerical Recipes", 3rd ed., 2007, §9.4, rtsafe): otherwise it may swing between a bracket's
    // sides without closing in where g bends strongly (a tail that rises steeply from its value at
    // t = 0), and bisection takes over.
    const bool newton_inside = e.slope > 0 && std::isfinite(next) && next > lo && next < hi &&
                               !(bracketed && 2 * std::fabs(next - x) > step_before_last);
    // regula falsi on a strongly curved g replaces the same end again and again, creeping towards
    // the root from one side: a bisection follows two secant points on the same side (the Illinois
    // remedy's aim by simpler means: Dowell & Jarratt 1971, BIT 11)
    const bool secant_stalls = at_secant_point && after_secant_point && previous_replaced_hi == (e.value > 0);
    after_secant_point = at_secant_point && !secant_stalls;
    previous_replaced_hi = e.value > 0;
    at_secant_point = false;
    if (!newton_inside) {
      if (bracketed) {
        // a Newton step that leaves the bracket (often by rounding, next to the root): the secant
        // through the bracket's ends, else (or where it stalls) bisection
        next = lo - bracket.g_lo * ((hi - lo) / (bracket.g_hi - bracket.g_lo));
        if (secant_stalls || !(next > lo && next < hi)) {
          next = 0.5L * (lo + hi);
        } else {
          at_secant_point = true;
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
    step_before_last = last_step;
    last_step = std::fabs(next - x);
    if (std::fabs(next - x) <= step_tolerance * std::fabs(next) ||
        std::fabs(next - x) <= std::numeric_limits<long double>::min() ||
        (bracketed && hi - lo <= step_tolerance * std::fabs(next))) {
      return {next, true};
    }
    x = next;
  }
  return {x, true};
}

// The rounding of ln P - ln q near its zero: a few ulps of ln q (and of the tails' ln P beside it).
long double rounding_of_difference(long double log_q) {
  return 8 * std::numeric_limits<long double>::epsilon() * std::fmax(1.0L, std::fabs(log_q));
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

// The increasing function `value` with slopes that cost no further evaluation once started: a
// difference quotient over a step of 2^-12 (relative) at the first point, the secant through the last
// two points after that (superlinear near the root, one evaluation per iteration, and free of the
// integrals a derivative would need); `fallback(x, value)` gives the slope where neither is positive.
template <class Value, class Fallback>
auto with_secant_slopes(const Value& value, const Fallback& fallback) {
  return [&value, &fallback, first = true, last_x = 0.0L, last_value = 0.0L](long double x) mutable {
    const long double at_x = value(x);
    long double slope = 0;
    if (first) {
      const long double nearby = x + std::ldexp(std::fmax(1.0L, std::fabs(x)), -12);
      slope = (value(nearby) - at_x) / (nearby - x);
    } else if (x != last_x) {
      slope = (at_x - last_value) / (x - last_x);
    }
    if (!(slope > 0 && std::isfinite(slope))) {
      slope = fallback(x, at_x);
    }
    first = false;
    last_x = x;
    last_value = at_x;
    return Evaluation{at_x, slope};
  };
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
  return detail::normal_density_mean(t, df, delta, 1, detail::slope_agreement).log();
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
  // ln P - ln q as an increasing function of t.
  const auto difference_at_t = [&](long double t) {
    const long double log_p = (use_upper ? log_upper_tail(t, df, delta) : log_lower_tail(t, df, delta)).value;
    return use_upper ? log_q - log_p : log_p - log_q;
  };
  // The tail at t = 0 is Φ(∓δ), known exactly whatever df: it fixes the answer's side. (For df far
  // below 1 the tails are flat over most of the long double range, and a search from a rough start
  // could otherwise settle anywhere on that plateau.)
  const long double at_zero = difference_at_t(0);
  if (at_zero == 0) {
    return {0, Status::ok};
  }
  const long double side = at_zero < 0 ? 1 : -1;
  // Solved in x = ln |t| on that side, where ln P is nearly linear at every scale of the answer: in the
  // power-law tails (|t|^-df), and below |t| ~ |δ| where the tail is set by the chi variable's far
  // tail (a power of t, or for df below 1 a multiple of ln |t|, down to the smallest t); the
  // normal-like tails of large df after a few steps.
  const auto g_of_x = [&](long double x) { return side * difference_at_t(side * std::exp(x)); };
  const long double z_lower = use_upper ? -rough_normal_quantile(log_q) : rough_normal_quantile(log_q);
  const long double t0 = detail::is_normal_limit(df) ? delta + z_lower : approximate_quantile(z_lower, df, delta);
  const long double x0 = t0 * side > 0 && std::isfinite(t0) ? std::log(std::fabs(t0)) : 0;
  // Where neither secant nor difference quotient is positive, the slope d ln P/dx = f(t) |t| / P.
  const auto density_slope = [&](long double x, long double value) {
    const long double t = side * std::exp(x);
    const long double log_p = use_upper ? log_q - side * value : side * value + log_q;
    return std::exp(log_density_for_slope(t, df, delta) - log_p) * std::fabs(t);
  };
  auto secant_g = with_secant_slopes(g_of_x, density_slope);
  // Towards t = 0 (g > 0) the step is Newton's for h = ln(1 + g/a), a = |g(-∞)| = |at_zero|, whose
  // zero is g's: near 0 the tail's excess over its value at 0, g + a, follows a power of |t| (t itself
  // for moderate df), so that h is linear in x there, while Newton's step in x would only shrink |t|
  // by a constant factor per step on the way to an answer far below (for p within its rounding of the
  // tail at 0, say). Where a is large against g, h's step is g's. Away from 0, Newton's step in x.
  const long double at_minus_infinity = std::fabs(at_zero);
  const auto g = [&secant_g, at_minus_infinity](long double x) {
    Evaluation e = secant_g(x);
    if (e.value > 0 && e.slope > 0) {
      const long double excess = e.value + at_minus_infinity;
      e.slope = e.value * e.slope / (excess * std::log1p(e.value / at_minus_infinity));
    }
    return e;
  };
  const Root root = solve_increasing(g, x0, Bracket{smallest_log, largest_log}, 1, rounding_of_difference(log_q));
  // The check: the tail at the answer t matches p within the tails' accuracy, or crosses it within the
  // rounding of t.
  const long double t = side * std::exp(root.x);
  if (root.reached && verified(difference_at_t, t, answer_rounding * std::fabs(t))) {
    return {t, Status::ok};
  }
  // No point found within the range. Where the tail at the range's end that the search reached matches
  // p within the tails' accuracy, that end is an answer: so it is for df far below 1, whose tails are
  // flat to within the rounding of p over most of the long double range (a p computed at t = -60
  // rounds to the tail at every t out to the range's end). Where it is still short of p at the far
  // end, the answer lies beyond the range.
  const bool far_end = root.x > 0;
  // (the far end is the largest long double itself, not e^largest_log, which falls 4.9e-14 short of
  // it: over that gap a tail of df = 0.3 moves by 1.5e-14, beyond the tolerance)
  const long double end = side * (far_end ? largest : std::exp(smallest_log));
  const long double at_end = difference_at_t(end);
  // (a q below the normal range is known only to its spacing there)
  const long double end_tolerance = tail_tolerance + 2 * std::numeric_limits<long double>::denorm_min() / q;
  if (std::fabs(at_end) <= end_tolerance) {
    return {end, Status::ok};
  }
  if (far_end && side * at_end < 0) {
    return {side * infinity, Status::ok};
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
  // The normal limit δ = t - z; for df below 1 the limit as df → 0 (S → 0 in probability, so that
  // P(T <= t) → Φ(-δ) whatever t); else A&S 26.7.10.
  long double delta0 = t - z;
  if (df < 1) {
    delta0 = -z;
  } else if (!detail::is_normal_limit(df)) {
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
  // Where neither secant nor difference quotient is positive, the slope d ln P/dδ = ∓E φ(t S - δ) / P.
  const auto normal_mean_slope = [&](long double delta, long double value) {
    long double log_slope = 0;
    if (detail::is_normal_limit(df)) {
      const detail::Sum2 normal = detail::log_normal_density(t - delta, 0);
      log_slope = normal.head + normal.tail;
    } else {
      log_slope = detail::normal_density_mean(t, df, delta, 0, detail::slope_agreement).log();
    }
    const long double log_p = small ? log_q - value : value + log_q;
    return std::exp(log_slope - log_p);
  };
  auto g = with_secant_slopes(log_tail_difference, normal_mean_slope);
  const Root root =
      solve_increasing(g, delta0, Bracket{-max_noncentrality, max_noncentrality}, 1, rounding_of_difference(log_q));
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
