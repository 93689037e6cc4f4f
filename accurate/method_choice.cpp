/*
 * Filters one of two fixed series orders by static domain and adds a last resort chosen by df;
 * infinite t and the normal cases return before that with no series.
 */
#include "accurate/method_choice.hpp"

#include "accurate/chi_moment_series.hpp"
#include "accurate/gamma_mixture.hpp"
#include "accurate/hermite_series.hpp"
#include "accurate/moment_series.hpp"
#include "accurate/poisson_series.hpp"

#include <cmath>

namespace nct::accurate::detail {
namespace {

bool in_domain(Method series, long double t, long double df, long double delta) {
  if (series == Method::chi_moment_series) {
    return in_chi_moment_series_domain(t, df, delta);
  }
  if (series == Method::moment_series) {
    return in_moment_series_domain(t, df, delta);
  }
  if (series == Method::hermite_series) {
    return in_hermite_series_domain(t, df, delta);
  }
  // Any other value lands here too, so pass only the four series: quadrature would be tested as
  // the Poisson mixture.
  return in_poisson_mixture_domain(t, df, delta);
}

}  // namespace

MethodOrder method_order(long double t, long double df, long double delta) {
  // Tested first, since infinite t with df in the normal limit would otherwise become normal_tail.
  if (std::isinf(t)) {
    return {{}, 0, Method::limit};
  }
  if (t == 0 || is_normal_limit(df)) {
    return {{}, 0, Method::normal_tail};
  }
  constexpr std::array<Method, 4> far_left_first{Method::chi_moment_series, Method::moment_series,
                                                 Method::hermite_series, Method::poisson_mixture};
  constexpr std::array<Method, 4> poisson_first{Method::chi_moment_series, Method::poisson_mixture,
                                                Method::moment_series, Method::hermite_series};
  MethodOrder order{{}, 0, df < gamma_mixture_max_df ? Method::gamma_mixture : Method::quadrature};
  // If only the moment and Poisson domains hold, the first order gives {moment, Poisson}, the
  // second {Poisson, moment}.
  for (const Method series : poisson_mixture_likely_declines(t, df, delta) ? far_left_first : poisson_first) {
    if (in_domain(series, t, df, delta)) {
      // Slots from series_count on stay zero, which reads as Method::limit, so readers must stop
      // at series_count.
      order.series[order.series_count++] = series;
    }
  }
  return order;
}

Method method_for(long double t, long double df, long double delta) {
  const MethodOrder order = method_order(t, df, delta);
  return order.series_count > 0 ? order.series[0] : order.last_resort;
}

}  // namespace nct::accurate::detail
