// The tails and their logarithms: the method that accurate/method_choice.hpp chooses for the lower
// tail, at (-t, df, -δ) for the upper one. The density: the normal limit from df = 2^16278, else for df
// below 1 the integrals over the normal variable of gamma tails (gamma_mixture.hpp), from df = 1 the
// quadrature over ln S of integrals.hpp.
#include "nct/accurate/noncentral_t.hpp"

#include "accurate/chi_moment_series.hpp"
#include "accurate/gamma_mixture.hpp"
#include "accurate/hermite_series.hpp"
#include "accurate/integrals.hpp"
#include "accurate/method_choice.hpp"
#include "accurate/moment_series.hpp"
#include "accurate/normal.hpp"
#include "accurate/poisson_series.hpp"
#include "accurate/precision_guard.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace nct::accurate {
namespace {

constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double not_a_number = std::numeric_limits<long double>::quiet_NaN();

constexpr Result invalid{not_a_number, Status::invalid_argument};

bool valid_shape(long double df, long double delta) {
  return df > 0 && std::fabs(delta) <= max_noncentrality;
}

// A series' answer at (u, df, v), or nothing where it declines the point.
std::optional<detail::ScaledValue> series_lower_tail(detail::Method series, long double u, long double df,
                                                     long double v) {
  if (series == detail::Method::chi_moment_series) {
    return detail::chi_moment_series_lower_tail(u, df, v);
  }
  if (series == detail::Method::moment_series) {
    return detail::moment_series_lower_tail(u, df, v);
  }
  if (series == detail::Method::hermite_series) {
    return detail::hermite_series_lower_tail(u, df, v);
  }
  if (const std::optional<long double> value = detail::poisson_mixture_lower_tail(u, df, v)) {
    return detail::ScaledValue{0, 0, *value};
  }
  return std::nullopt;
}

// A last resort's answer at (u, df, v).
detail::ScaledValue last_resort_lower_tail(detail::Method method, long double u, long double df, long double v) {
  if (method == detail::Method::limit) {
    return {u > 0 ? 0 : -infinity, 0, 1};
  }
  if (method == detail::Method::normal_tail) {
    // Φ(u - v), with u - v kept exactly
    const detail::Sum2 z = detail::two_sum(u, -v);
    const detail::ScaledNormalCdf cdf = detail::scaled_normal_cdf(z.head, z.tail);
    return {cdf.quadratic, cdf.rest, cdf.factor};
  }
  if (method == detail::Method::gamma_mixture) {
    return detail::gamma_mixture_lower_tail(u, df, v);
  }
  return detail::normal_cdf_mean(u, df, v);
}

// P(T <= t) (upper false) or P(T > t) = P(T <= -t; df, -δ) (upper true) for valid arguments.
detail::ScaledValue tail(bool upper, long double t, long double df, long double delta) {
  const long double u = upper ? -t : t;
  const long double v = upper ? -delta : delta;
  return detail::lower_tail_by_method(u, df, v).value;
}

// ln of a tail, through log1p of the other tail when this one exceeds 1/2 (where ln P is small and
// M + ln ∫ would carry only absolute accuracy).
[[gnu::noinline]] Result log_tail_result(bool upper, long double t, long double df, long double delta) {
  if (std::isnan(t) || !valid_shape(df, delta)) {
    return invalid;
  }
  const long double log_p = tail(upper, t, df, delta).log();
  if (log_p > -detail::log_two) {  // the tail exceeds 1/2
    return {std::log1p(-tail(!upper, t, df, delta).value()), Status::ok};
  }
  return {log_p, Status::ok};
}

[[gnu::noinline]] Result tail_result(bool upper, long double t, long double df, long double delta) {
  if (std::isnan(t) || !valid_shape(df, delta)) {
    return invalid;
  }
  // at most 1 (NaN gives 1, as fmin would: fminl is a library call, this a comparison)
  const long double value = tail(upper, t, df, delta).value();
  return {value < 1 ? value : 1, Status::ok};
}

// f(t) (logarithm false) or ln f(t) (logarithm true).
// f(0) = φ(δ) E S for df below 1, in closed form: E S = √(2/df) Γ((df+1)/2)/Γ(df/2)
// = √(df/2) Γ((df+1)/2)/Γ(1 + df/2), whose gamma functions stay near 1 however small df is (the
// quadrature over ln S cannot follow S's spread over |ln S| ~ 1/df down to subnormal df). √df, exact
// to rounding also for subnormal df, is kept as a factor: in the exponent its |ln df| of up to 11400
// would cost that many ulps.
detail::ScaledValue density_at_zero_below_one(long double df, long double delta) {
  constexpr long double sqrt_half = 0.707106781186547524400844362104849039L;
  const detail::Sum2 log_phi = detail::log_normal_density(delta, 0);
  const long double gamma_ratio = std::exp(std::lgamma(0.5L * (df + 1)) - std::lgamma(1 + 0.5L * df));
  return {log_phi.head, log_phi.tail, std::sqrt(df) * sqrt_half * gamma_ratio};
}

[[gnu::noinline]] Result density_result(bool logarithm, long double t, long double df, long double delta) {
  if (std::isnan(t) || !valid_shape(df, delta)) {
    return invalid;
  }
  if (std::isinf(t)) {
    return {logarithm ? -infinity : 0, Status::ok};
  }
  detail::ScaledValue f{};
  if (detail::is_normal_limit(df)) {
    // φ(t - δ) as a scaled value: e^head e^tail would be 0 · infinity far out, where tail (z's
    // rounding times z) is large although far below head
    const detail::Sum2 z = detail::two_sum(t, -delta);
    const detail::Sum2 log_f = detail::log_normal_density(z.head, z.tail);
    f = {log_f.head, log_f.tail, 1};
  } else if (df >= detail::gamma_mixture_max_df) {
    f = detail::normal_density_mean(t, df, delta, 1);
  } else {
    // ln f(t) - ln f(0) = t δ/E S + O(t² (1 + δ²)/df), E S >= 0.79 √df below df = 1: f(0) where that is
    // below 2^-66 (the gamma mixture's y = a w²/t² leaves the range there, and its logarithms would
    // carry ulps of ln t, about 1e-15 for subnormal t)
    constexpr long double negligible_slope = 1.35525271560688054251e-20L;  // 2^-66
    const bool at_zero = std::fabs(t) * (1 + std::fabs(delta)) <= negligible_slope * std::sqrt(df);
    f = at_zero ? density_at_zero_below_one(df, delta) : detail::gamma_mixture_density(t, df, delta);
  }
  return {logarithm ? f.log() : f.value(), Status::ok};
}

}  // namespace

namespace detail {

LowerTailAnswer lower_tail_by_method(long double t, long double df, long double delta) {
  const MethodOrder order = method_order(t, df, delta);
  for (std::size_t i = 0; i < order.series_count; ++i) {
    if (const std::optional<ScaledValue> value = series_lower_tail(order.series[i], t, df, delta)) {
      return {*value, order.series[i]};
    }
  }
  return {last_resort_lower_tail(order.last_resort, t, df, delta), order.last_resort};
}

}  // namespace detail

// Each public function holds the full x87 precision while its computation runs.
Result lower_tail(long double t, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return tail_result(false, t, df, delta);
}
Result upper_tail(long double t, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return tail_result(true, t, df, delta);
}
Result log_lower_tail(long double t, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return log_tail_result(false, t, df, delta);
}
Result log_upper_tail(long double t, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return log_tail_result(true, t, df, delta);
}
Result density(long double t, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return density_result(false, t, df, delta);
}
Result log_density(long double t, long double df, long double delta) noexcept {
  const detail::FullPrecision precision;
  return density_result(true, t, df, delta);
}

}  // namespace nct::accurate
