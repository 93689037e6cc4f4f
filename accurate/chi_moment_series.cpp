#include "accurate/chi_moment_series.hpp"

#include "accurate/chi_moment_table.hpp"
#include "accurate/negligible_term.hpp"
#include "accurate/normal.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace nct::accurate::detail {
namespace {

constexpr std::size_t max_orders = 60;
constexpr std::size_t max_boundary_order = 450;
// Beyond cheap_orders the series is left to the Hermite series where that is cheaper: u² above
// 0.05 df, where the Hermite series' terms, falling like (df/(df + u²))^k, need fewer than about 1,000
// orders, and y = v |u|/√(u² + df) from 3 on: below, that series' downward pass starts far above its
// terms (its starting error damps like e^(-2y√m)). On the 1,729 points of the benchmark's sets and of
// 20,000 random ones (df 4 to 4,000) where only this rule declined the series, it took 3.9 ms by this
// rule against 7.3 ms by the Hermite series (3.9 ms had each point gone to the faster one).
constexpr std::size_t cheap_orders = 40;
constexpr long double hermite_cheap_ratio = 0.05L;
constexpr long double hermite_cheap_y = 3;

// How many orders (0 .. count - 1) the series needs: from estimates g_n |u|^n/n! m_n of its terms, in
// double, m_n = (n-1)!!/(2 df)^(n/2) the even moments' leading term and, for odd n, the geometric mean
// of its neighbours' (a bound: E|S-1|^n <= (M_(n-1) M_(n+1))^(1/2)); four orders beyond the first two
// below 2^-72 of R, or 0 where that is not reached within max_orders.
std::size_t orders_needed(long double u, long double df, double w, double ratio) {
  constexpr double small = 2.1175823681357508e-22;  // 2^-72
  const double twice_df = 2 * static_cast<double>(df);
  const double abs_u = std::fabs(static_cast<double>(u));
  double g_before = 0;
  double g = 1;            // g_n
  double power = 1;        // |u|^n/n!
  double even_moment = 1;  // m_n at the last even n
  int small_terms = 0;
  for (std::size_t n = 1; n + 4 <= max_orders; ++n) {
    const auto order = static_cast<double>(n);
    power *= abs_u / order;
    if (n % 2 == 0) {
      even_moment *= (order - 1) / twice_df;
    }
    const double moment = n % 2 == 0 ? even_moment : even_moment * std::sqrt(order / twice_df);
    small_terms = std::fabs(g) * power * moment <= small * ratio ? small_terms + 1 : 0;
    if (small_terms == 2) {
      return n + 4;
    }
    const double g_next = w * g - (order - 1) * g_before;
    g_before = g;
    g = g_next;
  }
  return 0;
}

using Moments = std::array<long double, max_orders>;
static_assert(chi_moment_rows.front().size() + 1 == max_orders && chi_moment_table_min_df == chi_moment_series_min_df);

// M_1 .. M_(count-1) into moments[1 ..] (moments[0] = 1) from the recurrence as a boundary-value
// problem up to K = count (1 + 4.25/√df) + 398/√df + 16 (at most 450): row 0 is M_2 + 2 M_1 = 0,
// row r >= 1 -r M_(r-1) - r M_r + 2 df M_(r+1) + df M_(r+2) = 0 (r = 1: M_0 = 1 on the right), unknowns
// M_1 .. M_K, M_(K+1) = M_(K+2) = 0. The truncation's error falls downward from K, the more slowly the
// smaller df. This K is at least 1.1 times (plus 2) the smallest from which the moments stay within
// 1e-20 of those from K = 1500 (df 4 to 1e20, 6 to 60 orders), and on 6,000 random (df, count) pairs
// it gives those moments bit for bit; they come within 1.1e-18 of mpmath's, 4e-19 but at the highest
// orders.
// The rows from L = count + 2 + 0.2 (K - count) up only carry the boundary condition down, damped as
// the truncation is: they are taken in double (SSE), the pivots from the leading minors' recurrence
// P_r = 2 df P_(r-1) + r df P_(r-2) - r df² P_(r-3) (pivot r = P_r/P_(r-1)), which has no division in
// its chain, scaled by (2 df)^-r. On 4,000 random (df, count) pairs (df 4 to 1e12) the moments are
// those of long double rows throughout bit for bit with 0.3 in place of 0.2; on 30,000 more (df 4 to
// 4e4, count 6 to 60) 0.2 gives those of 0.3 bit for bit (with 0.15, 6 pairs differ, by up to 2.1e-19).
void central_moments(long double df, std::size_t count, Moments& moments) {
  const std::size_t top = std::min(
      max_boundary_order,
      static_cast<std::size_t>(static_cast<double>(count) * (1 + 4.25 / std::sqrt(static_cast<double>(df))) +
                               398 / std::sqrt(static_cast<double>(df))) +
          16);
  const std::size_t double_from = count + 2 + static_cast<std::size_t>(0.2 * static_cast<double>(top - count));
  // the eliminated rows below double_from: diagonal (as its inverse) and right-hand side; above it,
  // back substitution's M_(r+1) = part - weight M_(r+2) (each written before it is read: not cleared)
  std::array<long double, max_boundary_order> inverse_diagonal;
  std::array<long double, max_boundary_order> right;
  std::array<double, max_boundary_order> part;
  std::array<double, max_boundary_order> weight;
  const long double twice_df = 2 * df;
  inverse_diagonal[0] = 0.5L;  // row 0: 2 M_1 + 1 M_2 = 0 (the entry above is 1)
  right[0] = 0;
  for (std::size_t r = 1; r < double_from; ++r) {
    const auto n = static_cast<long double>(r);
    long double below = -n;  // at M_r, diagonal - 1
    long double b = r == 1 ? 1 : 0;
    if (r >= 2) {
      // the entry -n at M_(r-1), two below the diagonal, against row r - 2 (whose entry above is df,
      // or 1 for row 0)
      const long double factor = -n * inverse_diagonal[r - 2];
      below -= factor * (r == 2 ? 1 : df);
      b -= factor * right[r - 2];
    }
    const long double factor = below * inverse_diagonal[r - 1];
    const long double diagonal = twice_df - factor * (r == 1 ? 1 : df);
    b -= factor * right[r - 1];
    inverse_diagonal[r] = 1 / diagonal;
    right[r] = b;
  }
  // the rows above in double: Q_r = P_r/(2 df)^r, Q_r = Q_(r-1) + r/(4 df) Q_(r-2) - r/(8 df) Q_(r-3),
  // 1/pivot = Q_(r-1)/(2 df Q_r), from Q = 1 at double_from - 1 (rescaled by a power of ten far from
  // double's range ends)
  const auto df_double = static_cast<double>(df);
  const double quarter = 1 / (4 * df_double);
  const double eighth = 1 / (8 * df_double);
  const double inverse_twice = 1 / (2 * df_double);
  double inverse_1 = static_cast<double>(inverse_diagonal[double_from - 1]);
  double inverse_2 = static_cast<double>(inverse_diagonal[double_from - 2]);
  double right_1 = static_cast<double>(right[double_from - 1]);
  double right_2 = static_cast<double>(right[double_from - 2]);
  double minor_1 = 1;
  double minor_2 = inverse_1 * (2 * df_double);
  double minor_3 = minor_2 * (inverse_2 * (2 * df_double));
  for (std::size_t r = double_from; r < top; ++r) {
    const auto n = static_cast<double>(r);
    const double minor = minor_1 + n * quarter * minor_2 - n * eighth * minor_3;
    const double inverse = minor_1 / minor * inverse_twice;
    minor_3 = minor_2;
    minor_2 = minor_1;
    minor_1 = minor;
    if (std::fabs(minor_1) > 1.0e200) {
      minor_1 *= 1.0e-200;
      minor_2 *= 1.0e-200;
      minor_3 *= 1.0e-200;
    }
    const double factor_2 = -n * inverse_2;
    const double factor = (-n - factor_2 * df_double) * inverse_1;
    const double b = -factor_2 * right_2 - factor * right_1;
    part[r] = b * inverse;
    weight[r] = df_double * inverse;
    inverse_2 = inverse_1;
    inverse_1 = inverse;
    right_2 = right_1;
    right_1 = b;
  }
  // back substitution: row r's unknown is M_(r+1), the entry above it (df, or 1 for row 0) multiplies
  // M_(r+2)
  double above_double = 0;
  for (std::size_t r = top; r-- > double_from;) {
    above_double = part[r] - weight[r] * above_double;
  }
  long double above = above_double;
  for (std::size_t r = double_from; r-- > 0;) {
    const long double entry_above = r == 0 ? 1 : df;
    above = (right[r] - entry_above * above) * inverse_diagonal[r];
    if (r + 1 < count) {
      moments[r + 1] = above;
    }
  }
  moments[0] = 1;
}

}  // namespace

std::optional<ScaledValue> chi_moment_series_lower_tail(long double u, long double df, long double v) {
  if (!in_chi_moment_series_domain(u, df, v)) {
    return std::nullopt;
  }
  // z = u - v as head + tail; R(-z) to first order in the tail: R' = w R - 1 at w = -z
  const Sum2 z = two_sum(u, -v);
  const long double w = -z.head;
  if (!(-u * (w + 8) <= 6 * std::sqrt(2 * df))) {
    return std::nullopt;
  }
  const long double ratio = mills_ratio(w);
  const std::size_t count = orders_needed(u, df, static_cast<double>(w), static_cast<double>(ratio));
  const long double u_square = u * u;
  const bool hermite_cheaper =
      u_square > hermite_cheap_ratio * df && v * -u >= hermite_cheap_y * std::sqrt(u_square + df);
  if (count == 0 || (count > cheap_orders && hermite_cheaper)) {
    return std::nullopt;
  }
  // M_1 .. M_(count-1) at moments[0 ..]: a row of the table for whole df there, else computed
  Moments computed;
  const long double* moments = nullptr;
  if (df <= chi_moment_table_max_df && static_cast<long double>(std::lrint(df)) == df) {
    moments = chi_moment_rows[static_cast<std::size_t>(std::lrint(df) - chi_moment_table_min_df)].data();
  } else {
    central_moments(df, count, computed);
    moments = computed.data() + 1;
  }
  long double sum = ratio - z.tail * (w * ratio - 1);
  long double g_before = 0;  // g_(n-1)
  long double g = 1;         // g_n
  long double power = 1;     // u^n/n!
  long double previous_term = sum;
  for (std::size_t n = 1; n < count; ++n) {
    power *= u / static_cast<long double>(n);
    const long double term = g * power * moments[n - 1];
    sum += term;
    if (n >= 3 && two_terms_negligible(term, previous_term, sum)) {
      return normal_density_times(z, sum);
    }
    previous_term = term;
    const long double g_next = w * g - static_cast<long double>(n - 1) * g_before;
    g_before = g;
    g = g_next;
  }
  return std::nullopt;
}

}  // namespace nct::accurate::detail
