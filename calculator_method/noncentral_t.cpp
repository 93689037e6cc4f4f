/*
 * Gets the lower tail for t >= 0 as the area below zero plus a weighted series of incomplete beta
 * ratios. A negative t is reflected first, with delta's sign changed, and the complement is taken
 * last. Only the first odd ratio needs betain; recurrences give the later ones.
 */
#include "calculator_method/noncentral_t.hpp"

#include "calculator_method/special_functions.hpp"
#include "platform/elementary_functions.hpp"
#include "platform/message_channel.hpp"
#include "platform/number_text.hpp"

#include <string>

namespace nct::calculator_method {
namespace {

constexpr long double sqrt_two_over_pi = 0.797884560802865355907L;
constexpr long double log_sqrt_pi = 0.572364942924700087089L;
constexpr long double bound_tolerance = 1.0e-14L;
constexpr long double pass_limit = 100.1L;  // k stops at 101: at most 100 passes

}  // namespace

long double noncentral_t_probability(long double t, long double df, long double delta) {
  long double sum = 0;
  // Negated so that a NaN df is refused too.
  if (!(df > 0)) {
    platform::show_message("自由度は１以上でないといけません。 df=" + platform::format_fixed(df, 8, 3));
    return 0;
  }

  const bool flip = t < 0;
  const long double d = flip ? -delta : delta;
  long double k = 1;
  // At t = 0 x is 0, so the series is skipped and only the normal tail remains; t = 2, df = 4
  // gives 0.5.
  const long double x = t * t / (t * t + df);

  if (x > 0) {
    const long double nc2 = d * d;
    long double w_odd = 0.5L * platform::exp(-0.5L * nc2);
    long double w_even = sqrt_two_over_pi * w_odd * d;
    // The odd weights total 0.5, so rest is the weight not yet summed.
    long double rest = 0.5L - w_odd;
    long double a = 0.5L;
    const long double b = 0.5L * df;
    const long double r = platform::power(1 - x, b);
    const long double lbeta = log_sqrt_pi + log_gamma(b) - log_gamma(a + b);
    long double i_odd = betain(x, a, b, lbeta);
    long double step_odd = 2 * r * platform::exp(a * platform::ln(x) - lbeta);
    long double i_even = 1 - r;
    long double step_even = b * x * r;
    sum = w_odd * i_odd + w_even * i_even;

    long double bound = 0;
    do {
      a = a + 1;
      // Subtract before advancing the steps: each still belongs to the previous a.
      i_odd = i_odd - step_odd;
      i_even = i_even - step_even;
      step_odd = step_odd * x * (a + b - 1) / a;
      step_even = step_even * x * (a + b - 0.5L) / (a + 0.5L);
      w_odd = w_odd * nc2 / (2 * k);
      w_even = w_even * nc2 / (2 * k + 1);
      rest = rest - w_odd;
      k = k + 1;
      sum = sum + w_odd * i_odd + w_even * i_even;
      // The next odd ratio bounds all later ones, since they keep falling.
      bound = 2 * rest * (i_odd - step_odd);
    } while (bound > bound_tolerance && k <= pass_limit);
  }

  if (k > pass_limit) {
    platform::show_message(platform::number_to_text(k) + "回では収束しませんでした");
    return sum;
  }
  sum = sum + normal_upper_tail(d);
  if (flip) {
    sum = 1 - sum;
  }
  return sum;
}

}  // namespace nct::calculator_method
