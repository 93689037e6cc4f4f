#include "accurate/moment_series.hpp"

#include "accurate/negligible_term.hpp"
#include "accurate/normal.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace nct::accurate::detail {
namespace {

constexpr int max_order = 60;
constexpr std::size_t coefficient_count = 62;  // a_0 .. a_(max_order+1)
constexpr std::size_t series_count = 61;       // d, e, f: orders 0 .. max_order
static_assert(coefficient_count == max_order + 2 && series_count == max_order + 1);

}  // namespace

std::optional<ScaledValue> moment_series_lower_tail(long double u, long double df, long double v) {
  if (!in_moment_series_domain(u, df, v)) {
    return std::nullopt;
  }
  // z = u - v as head + tail: φ(z) is the scale
  const Sum2 z = two_sum(u, -v);
  // the terms fall like (u z)²/(4 df) per pair of orders: beyond 3 they do not settle within 60
  // (on 200,000 random points none above 2.6 did)
  const long double uz = u * z.head;
  if (!(uz * uz <= 12 * df)) {
    return std::nullopt;
  }
  // coefficients: A = Σ a_n w^n (a_0 = z, a_n = u binom(1/2, n)), D = A' = Σ d_n w^n, E = A D,
  // F = φ(A)/φ(z), G = Φ(A)/φ(z)
  std::array<long double, coefficient_count> a{};
  std::array<long double, series_count> d{};
  std::array<long double, series_count> e{};
  std::array<long double, series_count> f{};
  a[0] = z.head;
  long double binomial = 1;  // binom(1/2, n)
  for (int n = 1; n <= max_order + 1; ++n) {
    binomial *= (1.5L - n) / n;
    a[n] = u * binomial;
  }
  for (int n = 0; n <= max_order; ++n) {
    d[n] = (n + 1) * a[n + 1];
  }
  f[0] = 1;
  long double g = mills_ratio(-z.head);  // G_0 = Φ(z)/φ(z)
  long double moment_before = 1;          // E W^(n-1)
  long double moment = 0;                 // E W^n, n = 1
  long double sum = g;                    // n = 0: G_0 E W^0
  long double previous_term = g;
  for (int n = 0; n < max_order; ++n) {
    // e_n, then f_(n+1) and g_(n+1)
    long double e_n = 0;
    for (int j = 0; j <= n; ++j) {
      e_n += a[j] * d[n - j];
    }
    e[n] = e_n;
    long double f_sum = 0;
    long double g_sum = 0;
    for (int j = 0; j <= n; ++j) {
      f_sum += e[j] * f[n - j];
      g_sum += d[j] * f[n - j];
    }
    f[n + 1] = -f_sum / (n + 1);
    g = g_sum / (n + 1);  // G_(n+1)
    // E W^(n+1): moment holds E W^(n+1) here after the first pass (E W^1 = 0)
    if (n >= 1) {
      const long double next = (2 * static_cast<long double>(n) / df) * (moment + moment_before);
      moment_before = moment;
      moment = next;
    }
    const long double term = g * moment;
    sum += term;
    if (n >= 3 && two_terms_negligible(term, previous_term, sum)) {
      return normal_density_times(z, sum);
    }
    previous_term = term;
  }
  return std::nullopt;
}

}  // namespace nct::accurate::detail
