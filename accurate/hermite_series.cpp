#include "accurate/hermite_series.hpp"

#include "accurate/atanh_series.hpp"
#include "accurate/exponential.hpp"
#include "accurate/hermite_ratio_table.hpp"
#include "accurate/logarithm.hpp"
#include "accurate/negligible_term.hpp"
#include "accurate/normal.hpp"
#include "accurate/whole_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace nct::accurate::detail {
namespace {

// 2^(b/2) Γ((b+1)/2)/√π for b = 1, ½, -½ and 2^(-m/2)/Γ(m/2+1) for m = 1, ½, -½
constexpr long double sqrt_two_over_pi = 0.797884560802865355879892119868763737L;
constexpr long double downward_constant_half = 0.822178958662458552336604770604513346L;
constexpr long double downward_constant_minus_half = 1.72007997464903907075240724893311596L;
constexpr long double upward_weight_half = 0.927729608579000844002719043267034226L;
constexpr long double upward_weight_minus_half = 0.970451204566076544846012415891910285L;
constexpr long double sqrt_pi = 1.77245385090551602729816748334114518L;
// The highest order m of h_m that the recurrence is taken to, either way.
constexpr long double max_order = 10000;
// ln negligible_term: the error the downward pass's start may leave in any term, relative to the sum.
constexpr long double log_negligible = -48.5203026391961716592062485020723598L;  // ln 2^-70
// Added to the logarithms of the start's estimates (its error and the terms' sizes), for safety.
constexpr long double log_safety = 2;
// The check of the pass against a second known value: a failure far above rounding means the start
// was not far enough up.
constexpr long double check_tolerance = 2.0e-17L;
constexpr int rescale_exponent = 8000;
// The upward way is taken where the growth of its rounding, weighted by the terms, stays below 64.
constexpr long double log_max_amplification = 4.15888308335967185650339272874905940L;  // ln 64

// h_m/h_(m-1) for large m, from the fixed point of r (y + (m+1) r) = 1 shifted to match the exact
// ratio at y = 0 to O(1/m²): the estimate of the terms, and r0 of start_ratio.
long double ratio_estimate(long double y, long double m) { return 2 / (y + std::sqrt(y * y + 4 * m + 2)); }

// Σ c u^j v^i over a table of hermite_ratio_table.hpp, in double (δ is below 1e-2 where it is used, so
// that double's rounding stays near 1e-18 of the ratio), in four partial sums (the additions pipeline).
constexpr std::size_t ratio_u_powers = 18;
constexpr std::size_t ratio_v_powers = 10;
template <std::size_t count>
constexpr bool within_powers(const std::array<HermiteRatioMonomial, count>& monomials) {
  return std::ranges::all_of(monomials, [](const HermiteRatioMonomial& monomial) {
    return monomial.u_power >= 0 && monomial.u_power < static_cast<int>(ratio_u_powers) && monomial.v_power >= 0 &&
           monomial.v_power < static_cast<int>(ratio_v_powers);
  });
}
static_assert(within_powers(hermite_ratio_series) && within_powers(hermite_ratio_bound));

template <std::size_t count>
double ratio_monomials(const std::array<HermiteRatioMonomial, count>& monomials, double u, double v) {
  std::array<double, ratio_u_powers> u_powers{};
  std::array<double, ratio_v_powers> v_powers{};
  u_powers[0] = 1;
  v_powers[0] = 1;
  for (std::size_t i = 1; i < u_powers.size(); ++i) {
    u_powers[i] = u_powers[i - 1] * u;
  }
  for (std::size_t i = 1; i < v_powers.size(); ++i) {
    v_powers[i] = v_powers[i - 1] * v;
  }
  std::array<double, 4> sums{};
  for (std::size_t n = 0; n < count; ++n) {
    const HermiteRatioMonomial& monomial = monomials[n];
    sums[n % 4] += monomial.coefficient * u_powers[static_cast<std::size_t>(monomial.u_power)] *
                   v_powers[static_cast<std::size_t>(monomial.v_power)];
  }
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// The downward pass's starting ratio h_m/h_(m-1) (start_ratio) and a bound on its relative error
// (start_ratio_error): r0, whose error is below (y/8 + 1/√m)/m^1.5 (against mpmath for y to 10 and m
// from 20 to 10^4), taken four times over, and at most 1e-2; or, `refined`, where u = y/√m is at most 1
// (refinable), r0 (1 + δ), δ the asymptotic series of hermite_ratio_table.hpp through m^(-17/2), whose
// error the next two orders bound (against mpmath for y from 1e-3 to 30 and m from 4 to 10^4: within
// that bound, close to it for small y), taken four times over: about 1e-18 at m = 100 for y up to 1.
// Both bounds fall as m grows.
bool refinable(double y, double m) { return y * y <= m; }

long double start_ratio(long double y, long double m, bool refined) {
  const long double crude = ratio_estimate(y, m);
  if (!refined) {
    return crude;
  }
  const auto m_value = static_cast<double>(m);
  const double u = static_cast<double>(y) / std::sqrt(m_value);
  return crude + crude * ratio_monomials(hermite_ratio_series, u, 1 / m_value);
}

double start_ratio_error(double y, double m, bool refined) {
  if (!refined) {
    return std::fmin(1.0e-2, 4 * (0.125 * y + 1 / std::sqrt(m)) / (m * std::sqrt(m)));
  }
  return 4 * ratio_monomials(hermite_ratio_bound, y / std::sqrt(m), 1 / m);
}

// The two lowest orders of a chain, where h is known: h at `order` and at `order` + 1.
struct KnownPair {
  long double order;
  long double value;
  long double next;
};

// Whole df: h_(-1) = 1 and h_0(y) = Mills' ratio R(y) = Φ(-y)/φ(y).
KnownPair whole_chain_start(long double y) { return {-1, 1, mills_ratio(y)}; }

// Half-whole df: with w = y²/4, h_(-1/2)(y) = √(y/(2π)) e^w K_(1/4)(w) and
// h_(1/2)(y) = √(y³/(2π)) e^w (K_(3/4)(w) - K_(1/4)(w)) (h_m = e^(y²/4) U(m + ½, y) by NIST DLMF 12.5.1,
// U(0, y) = √(y/(2π)) K_(1/4)(y²/4) by DLMF 12.7.10, U(1, y) = -2 (U'(0, y) + y U(0, y)/2) by DLMF
// 12.8.2 with K's derivative; both checked against mpmath), from e^w K_ν(w) = ∫_0^∞ e^(-2w sinh²(s/2)) cosh(ν s) ds and
// cosh(3s/4) - cosh(s/4) = 2 sinh(s/2) sinh(s/4), free of cancellation. The integrands are analytic
// in |Im s| < π/2 and fall double-exponentially: the trapezoidal rule with step 0.15 (narrower for
// large w, where the peak at 0 has width 1/√w) is within 1e-20 (Trefethen & Weideman 2014, SIAM
// Review 56(3)).
KnownPair half_chain_quadrature(long double y) {
  const long double w = 0.25L * y * y;
  const long double step = w > 16 ? 0.6L / std::sqrt(w) : 0.15L;
  const long double growth = std::exp(0.25L * step);  // e^(s/4) from node to node
  long double quarter = 0.5L;                         // the node s = 0, halved; the difference is 0 there
  long double difference = 0;
  long double q = growth;
  for (int k = 1; k < 2000; ++k, q *= growth) {
    const long double inverse = 1 / q;
    const long double sinh_quarter = 0.5L * (q - inverse);
    const long double sinh_half = 0.5L * (q * q - inverse * inverse);
    const long double exponent = 2 * w * sinh_half * sinh_half;
    const long double decay = exponential(-exponent);
    quarter += decay * 0.5L * (q + inverse);
    difference += decay * 2 * sinh_half * sinh_quarter;
    if (exponent - 0.75L * step * k > 52) {  // the next terms are below e^-52 = 2.6e-23 of the first
      break;
    }
  }
  const long double root = std::sqrt(y) * inverse_sqrt_two_pi;
  return {-0.5L, root * step * quarter, root * y * step * difference};
}

// (j + ½)/((j + 1)(j + 2)) for the series below, j = 0..half_series_terms - 1 (one rounding each, at compile
// time).
constexpr int half_series_terms = 48;
constexpr std::array<long double, half_series_terms> half_series_ratios = [] {
  std::array<long double, half_series_terms> ratios{};
  for (int j = 0; j < half_series_terms; ++j) {
    ratios[static_cast<std::size_t>(j)] = (j + 0.5L) / ((j + 1.0L) * (j + 2.0L));
  }
  return ratios;
}();

// The same for y up to half_series_max_y from the power series in y: h_m(y) = Σ_j (-y)^j μ_(m+j)/(j! Γ(m+1)),
// μ_n = ∫_0^∞ u^n e^(-u²/2) du = 2^((n-1)/2) Γ((n+1)/2), so with a_j = μ_(j-1/2)/(j! Γ(½)),
// a_(j+2) = a_j (j + ½)/((j+1)(j+2)) (μ_(n+2) = (n+1) μ_n): h_(-1/2) = Σ_j (-y)^j a_j and, as
// h_(m+1) = -h_m'/(m+1), h_(1/2) = -(2/y) Σ_j j (-y)^j a_j. The terms alternate: their absolute sums are
// h(-y), at y = 1 2.8 (h_(-1/2)) and 8.6 (h_(1/2)) times h(y). Against mpmath's U(m + ½, y) for y to 1:
// h_(-1/2) within 3e-19, h_(1/2) within 5e-19 (the quadrature above: 5e-19 and 4e-19), from at most 38
// terms (the quadrature: 40 to 60 nodes there, each with an exponential and a division).
constexpr long double half_series_max_y = 1;
KnownPair half_chain_series(long double y) {
  constexpr long double at_zero = 1.21628021425752028310521130562980267L;  // h_(-1/2)(0) = a_0
  constexpr long double first = 0.581368317019118581841602422723501137L;   // a_1
  const long double y_square = y * y;
  long double even = at_zero;  // a_j y^j, j even
  long double odd = first * y;  // a_(j+1) y^(j+1)
  long double value = 0;       // Σ (-y)^j a_j
  long double weighted = 0;    // Σ j (-y)^j a_j
  for (std::size_t j = 0; j + 1 < half_series_ratios.size(); j += 2) {
    value += even - odd;
    weighted += static_cast<long double>(j) * even - static_cast<long double>(j + 1) * odd;
    if (static_cast<long double>(j + 1) * odd <= negligible_term * -weighted) {
      break;
    }
    even *= y_square * half_series_ratios[j];
    odd *= y_square * half_series_ratios[j + 1];
  }
  return {-0.5L, value, -2 * weighted / y};
}

KnownPair half_chain_start(long double y) {
  return y <= half_series_max_y ? half_chain_series(y) : half_chain_quadrature(y);
}

// For df neither whole nor half-whole the chain has no known bottom; it is normalised instead at an
// order n in [12, 14) of df's parity by G_n(y) = K(n) h_n(y) = ∫_0^∞ (s²/2)^(n/2)/Γ(n/2+1) e^(-ys-s²/2) ds
// (K(m) = 2^(m/2) Γ((m+1)/2)/√π; Legendre's duplication formula), taken by the trapezoidal rule in
// x = ln s around the peak s* = e^(x*), where n + 1 = y s* + s*²: with p = y s*, q = s*² and d = x - x*,
// the integrand's logarithm falls from its peak by p (e^d - 1 - d) + q/2 (e^(2d) - 1 - 2d), both
// terms positive, with e^d - 1 carried from node to node by e^(d+h) - 1 = (e^d - 1) + expm1(h) e^d.
// The integrand is analytic and close to a Gaussian of width σ = (p + 2q)^(-1/2): a step of 0.4 σ is
// within 1e-22 (the error falls as exp(-c/h²); 2e-15 at 0.5 σ), nodes out to e^-52 of the peak or to
// where they no longer change the sums, up to 75 of them (Trefethen & Weideman 2014, SIAM Review
// 56(3)). Against mpmath (n 12 to 13.9, y 1e-3 to 40): ln G within 1.8e-18, h_(n+1)/h_n within 4e-19.
// The same nodes give h_(n+1)/h_n, the check.
constexpr long double lowest_normalising_order = 12;

struct WeightedIntegral {
  long double log_scale;  // G_n = exp(log_scale) · factor
  long double factor;
  long double ratio;  // h_(n+1)/h_n
};

// Whether the node e^log_node and its product with e^d are below half an ulp of the sums they go into,
// so that adding them leaves the sums as they are. Past the peak both fall from node to node: from
// such a node on, the rest changes nothing either. The margin covers the rounding of exp and of the
// product (1 + minus_one is within far less of e^d).
bool below_half_ulps(long double log_node, long double d, long double total, long double moment) {
  constexpr long double log_margin = 1.0e-3L;
  return log_node < (std::ilogb(total) - 64) * log_two - log_margin &&
         log_node + d < (std::ilogb(moment) - 64) * log_two - log_margin;
}

WeightedIntegral weighted_integral(long double n, long double y) {
  constexpr long double step_in_widths = 0.4L;
  constexpr long double log_smallest_node = -52;
  // below this a node may be below half an ulp of the sums (both are at least 1)
  constexpr long double log_small_node = -40;
  // a bound only: a side needs about 70 nodes at most (|d| up to (52 + n + 1)/(n + 1), steps of at least
  // 0.4/√(2(n + 1)))
  constexpr int max_nodes_per_side = 1000;
  const long double n1 = n + 1;
  const long double peak = 2 * n1 / (y + std::sqrt(y * y + 4 * n1));  // s*
  const long double p = y * peak;
  const long double q = peak * peak;
  const long double residual = n1 - p - q;  // the peak's rounding
  const long double step = step_in_widths / std::sqrt(p + 2 * q);
  int sign = 0;
  const long double log_scale =
      n1 * std::log(peak) - p - 0.5L * q - 0.5L * n * log_two - ::lgammal_r(0.5L * n + 1, &sign);
  long double total = 1;   // Σ of e^(ℓ(d)) over the nodes, the peak's 1 first
  long double moment = 1;  // Σ of e^(ℓ(d)) e^d
  for (const long double side : {1.0L, -1.0L}) {
    const long double growth = std::expm1(side * step);
    long double minus_one = 0;  // e^d - 1
    for (int k = 1; k < max_nodes_per_side; ++k) {
      minus_one += growth * (1 + minus_one);
      const long double d = side * k * step;
      const long double log_node =
          residual * d - p * (minus_one - d) - 0.5L * q * (minus_one * (minus_one + 2) - 2 * d);
      if (log_node < log_smallest_node || (log_node < log_small_node && below_half_ulps(log_node, d, total, moment))) {
        break;
      }
      const long double node = exponential(log_node);
      total += node;
      moment += node * (1 + minus_one);
    }
  }
  return {log_scale, step * total, peak * moment / (total * n1)};
}

// A constant that depends on the lowest order b of df's parity in a chain: 1 for b = 0, else the one
// given for b = 1, ½ or -½.
struct ParityConstants {
  long double at_one;
  long double at_half;
  long double at_minus_half;
};

long double at_lowest_order(long double b, const ParityConstants& constants) {
  if (b == 1) {
    return constants.at_one;
  }
  if (b == 0.5L) {
    return constants.at_half;
  }
  return b == -0.5L ? constants.at_minus_half : 1;
}

// The series Σ_k c_k h_(df+2k)/ρ^(df/2) upward: with q_m = Γ(m+1) h_m the recurrence is
// q_(m+1) = m q_(m-1) - y q_m (no division), and c_k h_(df+2k) = ω(df+2k) q_(df+2k) with
// ω(m) = (ρ/2)^(m/2)/Γ(m/2+1) (Legendre's duplication formula), ω(m+2) = ω(m) ρ/(m+2); ρ^(df/2) is left
// to the caller, who has it from ln ρ without the rounding of ρ raised to a large power. The rounding
// grows as the dominant solution does: the caller takes this way where that growth stays small. q grows
// and ω falls: both are rescaled together, which leaves their products alone. From `order`, of df's
// parity, with q and ω there in any common scale (ω without its ρ factors below df).
std::optional<long double> upward_sum(long double order, long double q, long double q_next, long double weight,
                                      long double y, long double rho, long double df) {
  long double sum = 0;
  // two orders a step: q = q_order, q_next = q_(order+1), order of df's parity; the terms fall (by at
  // most ρ (m+1)/(m+2) a step), so the sum ends once the rest is negligible
  const long max_pairs = std::lround(0.5L * max_order) + 1;
  for (long pair = 0; pair < max_pairs; ++pair, order += 2) {
    if (order >= df) {
      const long double term = weight * q;
      sum += term;
      if (term <= negligible_term * (1 - rho) * sum) {
        return sum;
      }
      weight *= rho / (order + 2);
    } else {
      weight /= order + 2;
    }
    const long double q_above = (order + 1) * q - y * q_next;    // q_(order+2)
    q_next = (order + 2) * q_next - y * q_above;                 // q_(order+3)
    q = q_above;
    if (std::fabs(q) > std::ldexp(1.0L, rescale_exponent)) {
      q = std::ldexp(q, -rescale_exponent);
      q_next = std::ldexp(q_next, -rescale_exponent);
      weight = std::ldexp(weight, rescale_exponent);
    }
  }
  return std::nullopt;
}

// The same from the chain's known bottom (whole and half-whole df).
std::optional<long double> upward_series(const KnownPair& known, long double y, long double rho, long double df) {
  // the two lowest orders with a finite q: 0 and 1 (whole df; h_1 = h_(-1) - y h_0) or -1/2 and 1/2
  const bool whole = known.order == -1;
  long double order = whole ? 0 : -0.5L;
  long double q = whole ? known.next : sqrt_pi * known.value;         // q at order
  long double q_next = whole ? 1 - y * known.next : 0.5L * sqrt_pi * known.next;  // q at order + 1
  // ω at the lowest order of df's parity, one step up if that is order + 1
  const long double parity_order =
      df - 2 * static_cast<long double>(floor_to_long(0.5L * (df - order)));  // order or order + 1
  const long double weight =
      at_lowest_order(parity_order, {sqrt_two_over_pi, upward_weight_half, upward_weight_minus_half});
  if (parity_order != order) {
    const long double q_above = (order + 1) * q - y * q_next;  // q_(order+2)
    q = q_next;
    q_next = q_above;
    order += 1;
  }
  return upward_sum(order, q, q_next, weight, y, rho, df);
}

// The downward pass (Miller) from start_order, an order of df's parity far enough up, to bottom_order:
// f_m = y f_(m+1) + (m+2) f_(m+2), f proportional to h, two orders a step. On the orders df + 2k it
// gathers Σ_k (c_k/c_0) f_(df+2k) by Horner's rule (c_(k+1)/c_k = ρ (df+2k+1)); below df, on the
// orders df - 2, df - 4, ... above -1, it multiplies in the factors m + 1 of c_0/(ρ^(df/2) K(b)),
// K(m) = 2^(m/2) Γ((m+1)/2)/√π, b the lowest of those orders (or df). It keeps f at the normalising
// order n and n + 1. f grows downward: f and the sum are rescaled together, which leaves their ratio
// alone.
struct DownwardPass {
  long double sum;
  long double lowest_weighted;  // b
  long double f;                // f_n
  long double f_above;          // f_(n+1)
  // whether f_(n+1)/f_n matches h_(n+1)/h_n: a failure far above rounding means the start was not far
  // enough up
  bool checks(long double known_ratio) const { return std::fabs(f_above / f / known_ratio - 1) <= check_tolerance; }
};

// The pass's state between orders: f_(m+1) and f_(m+2) for the next order m = df + 2k of df's parity.
// k counts exactly; m = df + 2k is formed anew at each order (a running m - 2 would carry the rounding
// of the start order, far above, to the low orders, where it matters relative to m).
struct PassState {
  long k;
  long double f;        // f_(m+1)
  long double f_above;  // f_(m+2)
  long double sum;
  long double lowest_weighted;
  int rescales;  // by 2^-rescale_exponent each
};

// The share of order m = df + 2k in the sum: a Horner step from df up, a factor below.
void add_order(long k, long double m, long double f_m, long double rho, long double& sum,
               long double& lowest_weighted) {
  if (k >= 0) {
    sum = rho * (m + 1) * sum + f_m;
  } else if (m > -1) {
    sum *= m + 1;
    lowest_weighted = m;
  }
}

// f grows by y² + (m + 1) + y (m + 2) f_(m+2)/f_(m+1) a pair, below (y + m + 2)² (neighbours' ratio is
// below 2, m below 10,002): for y below 2^100 by less than 2^1700 over pairs_per_check pairs, far within
// the range above 2^rescale_exponent. So the rescaling is checked once every pairs_per_check pairs
// there, at once for larger y; its scale is a power of two, so the values are the same either way.
constexpr long pairs_per_check = 8;
constexpr long double largest_blocked_y = 1267650600228229401496703205376.0L;  // 2^100

// `count` pairs of orders (m, m - 1) downward (on local copies: the loop is the series' cost). The
// orders of the sum (k >= 0) have a loop of their own, free of add_order's branch; those below df follow.
void take_pairs(PassState& state, long count, long double y, long double rho, long double df) {
  long k = state.k;
  long double f = state.f;
  long double f_above = state.f_above;
  long double sum = state.sum;
  long double lowest_weighted = state.lowest_weighted;
  const long end = k - count;
  const long block = y < largest_blocked_y ? pairs_per_check : 1;
  while (k > end) {
    const long block_end = std::max(end, k - block);
    const long sum_end = std::max(block_end, -1L);
    for (; k > sum_end; --k) {
      const long double m = df + 2 * static_cast<long double>(k);
      const long double f_m = y * f + (m + 2) * f_above;
      f_above = f_m;
      f = y * f_m + (m + 1) * f;  // f_(m-1)
      add_order(k, m, f_m, rho, sum, lowest_weighted);
    }
    for (; k > block_end; --k) {
      const long double m = df + 2 * static_cast<long double>(k);
      const long double f_m = y * f + (m + 2) * f_above;
      f_above = f_m;
      f = y * f_m + (m + 1) * f;
      add_order(k, m, f_m, rho, sum, lowest_weighted);
    }
    if (f > std::ldexp(1.0L, rescale_exponent)) {
      f = std::ldexp(f, -rescale_exponent);
      f_above = std::ldexp(f_above, -rescale_exponent);
      sum = std::ldexp(sum, -rescale_exponent);
      ++state.rescales;
    }
  }
  state = {k, f, f_above, sum, lowest_weighted, state.rescales};
}

// Where the downward pass starts: at the order df + 2 k, from start_ratio (refined or not).
struct PassStart {
  long k;
  bool refined;
};

// The pass from the order df + 2 start.k down to the bottom df + bottom_offset, normalised there or, given
// normalising_k, at df + 2 normalising_k above it.
DownwardPass downward_pass(long double y, long double rho, long double df, const PassStart& start, long bottom_offset,
                           std::optional<long> normalising_k) {
  const long start_k = start.k;
  PassState s{start_k, 1, start_ratio(y, df + 2 * static_cast<long double>(start_k) + 2, start.refined), 0, df, 0};
  // the pairs (m, m - 1) with m - 1 >= the bottom: 2 start_k - 2 pairs + 1 >= bottom_offset
  const long pairs = (2 * start_k - bottom_offset + 1) / 2;
  long kept_pairs = 0;
  long double kept_f = 0;
  long double kept_above = 0;
  int kept_rescales = 0;
  if (normalising_k) {
    kept_pairs = start_k - *normalising_k;
    take_pairs(s, kept_pairs, y, rho, df);
    kept_f = y * s.f + (df + 2 * static_cast<long double>(s.k) + 2) * s.f_above;
    kept_above = s.f;
    kept_rescales = s.rescales;
  }
  take_pairs(s, pairs - kept_pairs, y, rho, df);
  // here f = f_(m+1), f_above = f_(m+2); the bottom is m + 1, or m itself one step further
  if (2 * s.k == bottom_offset) {
    const long double m = df + 2 * static_cast<long double>(s.k);
    const long double f_m = y * s.f + (m + 2) * s.f_above;
    add_order(s.k, m, f_m, rho, s.sum, s.lowest_weighted);
    s.f_above = s.f;
    s.f = f_m;
  }
  if (normalising_k) {
    const int later = s.rescales - kept_rescales;
    return {s.sum, s.lowest_weighted, std::ldexp(kept_f, -rescale_exponent * later),
            std::ldexp(kept_above, -rescale_exponent * later)};
  }
  return {s.sum, s.lowest_weighted, s.f, s.f_above};
}

// The series Σ_k c_k h_(df+2k)/ρ^(df/2) for whole and half-whole df, downward to the chain's bottom:
// h_bottom normalises, h_(bottom+1)/h_bottom checks; nothing where the check fails.
std::optional<long double> downward_series(const KnownPair& known, long double y, long double rho, long double df,
                                           const PassStart& start) {
  const DownwardPass pass = downward_pass(y, rho, df, start, std::lrint(known.order - df), std::nullopt);
  if (!pass.checks(known.next / known.value)) {
    return std::nullopt;
  }
  // K(b), b = 0, 1, ½ or -½
  const long double constant =
      at_lowest_order(pass.lowest_weighted, {sqrt_two_over_pi, downward_constant_half, downward_constant_minus_half});
  return pass.sum / pass.f * known.value * constant;
}

// Where the chain has no known bottom, upward from the normalising order n = df + 2 normalising_k,
// normalised by G_n (integral) but for its exp(log_scale). q and ω relative to their values at n, ω
// with ρ^((m-df)/2) from df up; below n, down to df where df < n, q_(m-1) = (q_(m+1) + y q_m)/m (the
// recurrence's stable way) and ω(m) = ω(m+2) (m+2)/ρ.
std::optional<long double> normalised_upward_series(const WeightedIntegral& integral, long normalising_k,
                                                    long double y, long double rho, long double log_rho,
                                                    long double df) {
  const long double normalising_order = df + 2 * static_cast<long double>(normalising_k);
  const long double q_next = (normalising_order + 1) * integral.ratio;
  const long double weight = normalising_k > 0 ? std::exp(static_cast<long double>(normalising_k) * log_rho) : 1;
  long double lower_terms = 0;
  long double q = 1;
  long double q_above = q_next;
  long double lower_weight = weight;
  for (long k = normalising_k - 1; k >= 0; --k) {
    const long double m = df + 2 * static_cast<long double>(k);
    const long double q_middle = (q_above + y * q) / (m + 2);  // q_(m+1)
    q_above = q_middle;
    q = (q + y * q_middle) / (m + 1);  // q_m
    lower_weight *= (m + 2) / rho;
    lower_terms += lower_weight * q;
  }
  const std::optional<long double> sum = upward_sum(normalising_order, 1, q_next, weight, y, rho, df);
  if (!sum) {
    return std::nullopt;
  }
  return (lower_terms + *sum) * integral.factor;
}

// Where the chain has no known bottom, downward from df + 2 start.k to the normalising order
// n = df + 2 normalising_k, or to df with n kept on the way, normalised by G_n (integral) but for its
// exp(log_scale) and checked against its h_(n+1)/h_n; nothing where the check fails.
std::optional<long double> normalised_downward_series(const WeightedIntegral& integral, long normalising_k,
                                                      long double y, long double rho, long double df,
                                                      const PassStart& start) {
  const DownwardPass pass = normalising_k <= 0 ? downward_pass(y, rho, df, start, 2 * normalising_k, std::nullopt)
                                               : downward_pass(y, rho, df, start, 0, normalising_k);
  if (!pass.checks(integral.ratio)) {
    return std::nullopt;
  }
  // K(b)/K(n): 1 where the pass weighed the orders down to n below df, else 1/Π (m+1), m = df,
  // df + 2, ..., n - 2
  long double weight_ratio = 1;
  for (long k = 0; k < normalising_k; ++k) {
    weight_ratio /= df + 2 * static_cast<long double>(k) + 1;
  }
  return pass.sum / pass.f * integral.factor * weight_ratio;
}

// The size of the terms: ln(term at order m / term at order df), m = df + 2k, with the ratio
// ρ (m+1) r_(m+1) r_(m+2) ≈ ρ exp(-2 asinh(y/(2√m))) (from ratio_estimate) summed as an integral:
// F(m) = (m - df)/2 ln ρ - (G(m) - G(df)), G(m) = m asinh(a/√m) + a √(m + a²), a = y/2, F' = ½ ln ρ -
// asinh(a/√m). Measured against the sum of the ratios themselves it is 3 to 7 % high. F and F' at m
// share their asinh, and G(df) is formed once (the Newton steps below take both at each m). These
// estimates, with margins far above double's rounding, are taken in double, whose asinh is several
// times as fast as long double's; the orders they give are formed from df in long double.
struct SizeAndSlope {
  double log_size;  // F(m)
  double slope;     // F'(m)
};

struct TermSizes {
  double df;
  double log_rho;
  double y;
  double integral_at_df;  // G(df)
  static double integral(double m, double a, double arcsinh) { return m * arcsinh + a * std::sqrt(m + a * a); }
  SizeAndSlope at(double m) const {
    const double a = 0.5 * y;
    const double arcsinh = std::asinh(a / std::sqrt(m));
    return {0.5 * (m - df) * log_rho - (integral(m, a, arcsinh) - integral_at_df), 0.5 * log_rho - arcsinh};
  }
};

TermSizes term_sizes(long double df, long double log_rho, long double y) {
  const auto df_value = static_cast<double>(df);
  const double a = 0.5 * static_cast<double>(y);
  return {df_value, static_cast<double>(log_rho), static_cast<double>(y),
          TermSizes::integral(df_value, a, std::asinh(a / std::sqrt(df_value)))};
}

// The last order df + 2k whose term is kept: where F reaches ln(2^-70 (1 - ρ)). F is convex and
// falling, so Newton's method from m = df climbs to the root without overshooting.
long double last_order(const TermSizes& sizes, long double df) {
  const double target = static_cast<double>(log_negligible) + std::log1p(-std::exp(sizes.log_rho));
  double m = sizes.df;
  for (int iteration = 0; iteration < 50; ++iteration) {
    const SizeAndSlope here = sizes.at(m);
    const double step = -(here.log_size - target) / here.slope;
    m += step;
    if (step < 1) {
      break;
    }
  }
  return df + 2 * static_cast<long double>(ceil_to_long(0.5L * (m - df))) + 4;
}

// √M for the downward pass's start M. The starting ratio's relative error ε (start_ratio's bound)
// damps on the way down to order m by about exp(-2y(√M - √m)), the ratio of the recurrence's
// minimal solution to its dominant one; at order m it weighs as the term there, e^F(m) of the first.
// So every term's error stays below 2^-70 of the sum where 2y√M >= ln(ε/2^-70) + max (2y√m + F(m)),
// a concave function of m, largest where y/√m + F'(m) = 0: with z = y/(2√m), 2z - asinh z = -½ ln ρ,
// solved by Newton's method from z = -½ ln ρ (the left side rises with slope at least 1, and is
// convex). The normalising order n weighs in full: 2y√M >= ln(ε/2^-70) + 2y√n too. M is at least
// last + 2. The refined starting ratio is taken where r0's error would put M more than
// least_refined_saving orders above that and u is at most 1 there (its cost, some 0.1 µs, is that of
// some 40 orders of the pass). Nothing where r0's M lies beyond max_order: the refined start does not
// widen the series' domain (beyond it, at small y and df far above the normalising order, the pass's
// rounding over the thousands of orders below df reaches 1e-16).
struct StartRoot {
  // cppcheck-suppress unusedStructMember ; read through std::optional, which cppcheck does not follow
  long double root;
  // cppcheck-suppress unusedStructMember ; as root
  bool refined;
};
constexpr long double least_refined_saving = 40;

std::optional<StartRoot> start_root(const TermSizes& sizes, long double last, long double normalising_order) {
  const double y = sizes.y;
  const long double lowest_start = last + 2;  // ε falls with M: its bound at the lowest start holds
  const auto lowest = static_cast<double>(lowest_start);
  const double target = -0.5 * sizes.log_rho;
  double z = target;
  for (int iteration = 0; iteration < 4; ++iteration) {
    z -= (2 * z - std::asinh(z) - target) / (2 - 1 / std::sqrt(1 + z * z));
  }
  const double peak_root = 0.5 * y / z;
  const double peak = std::fmin(std::fmax(peak_root * peak_root, sizes.df), static_cast<double>(last));
  const double weighted_growth =
      std::fmax(2 * y * std::sqrt(peak) + sizes.at(peak).log_size,
                2 * y * std::sqrt(std::fmax(static_cast<double>(normalising_order), 0.0)));
  const double margin = static_cast<double>(log_safety - log_negligible);
  const auto root = [&](bool refined) {
    return (std::log(start_ratio_error(y, lowest, refined)) + margin + weighted_growth) / (2 * y);
  };
  const long double crude_root = std::fmax(static_cast<long double>(root(false)), std::sqrt(lowest_start));
  if (!(crude_root * crude_root <= max_order)) {
    return std::nullopt;
  }
  if (crude_root * crude_root > lowest_start + least_refined_saving && refinable(y, lowest)) {
    return StartRoot{std::fmax(static_cast<long double>(root(true)), std::sqrt(lowest_start)), true};
  }
  return StartRoot{crude_root, false};
}

// ln ρ^(df/2) = -(df/2) ln(1 + s), s = t²/df, ρ = df/(t² + df), as head + tail, given ln ρ. It reaches
// -300 and beyond at large df, where (df/2) ln ρ in long double carries up to 2e-17 (half an ulp of 300
// is 1.4e-17, and ln ρ's own rounding as much). For t² up to df: ln(1 + s) = 2 atanh(w),
// w = t²/(t² + 2 df) at most 1/3, so (df/2) ln(1 + s) = df w + df w³ Σ w^(2n)/(2n+3) (atanh_series.hpp),
// w to twice the precision (two_quotient) and df w an exact product: the rest's
// rounding is some w²/3 of 2^-64 of the whole. Beyond (ρ below ½): ρ to twice the precision and
// ln ρ = ln ρ_head + ρ_tail/ρ_head, ln ρ_head as logarithm's exact high part and its small rest, times
// df/2 as an exact product and the rest. t² is taken as the series takes it (rounded once), so that the
// value stays that of one t.
Sum2 log_rho_power(long double t_square, long double df, long double log_rho) {
  if (!(t_square <= df)) {
    const Sum2 rho = two_quotient(df, two_sum(t_square, df));
    if (!in_logarithm_table_domain(rho.head)) {
      return {0.5L * df * log_rho, 0};
    }
    const LogarithmParts log = logarithm_parts(rho.head);
    const TwoProduct main = two_product(0.5L * df, log.high);
    return {main.high, main.low + 0.5L * df * (log.rest + rho.tail / rho.head)};
  }
  const Sum2 w = two_quotient(t_square, two_sum(t_square, 2 * df));
  const TwoProduct main = two_product(df, w.head);
  const long double w_square = w.head * w.head;
  const long double rest = main.low + (df * w.tail + df * w.head * w_square * atanh_series_rest(w_square));
  return {-main.high, -rest};
}

}  // namespace

std::optional<ScaledValue> hermite_series_lower_tail(long double u, long double df, long double v) {
  if (!in_hermite_series_domain(u, df, v)) {
    return std::nullopt;
  }
  // (df <= 10000 from here on)
  const bool whole = static_cast<long double>(std::lrint(df)) == df;
  const bool half_whole = !whole && static_cast<long double>(std::lrint(2 * df)) == 2 * df;
  const bool known_bottom = whole || half_whole;
  const long double t_square = u * u;
  const long double x = t_square / (t_square + df);
  const long double rho = df / (t_square + df);
  const long double y = v * std::sqrt(x);
  // t² negligible against df; or y below 1e-30, where δ hardly matters and the chains' start at
  // half-whole df loses the scale y^n (wrong from y near 1e-70): the quadrature takes those points
  constexpr long double smallest_y = 1.0e-30L;
  if (!(rho < 1 && y >= smallest_y)) {
    return std::nullopt;
  }

  // Two ways. Upward from the chain's bottom, where h is known (or from the normalising order), the
  // recurrence's rounding grows as its dominant solution does, by at most e^(2y√m) at order m; weighted
  // by the terms (at most ρ^k) that growth peaks at `amplification` below, and where it is small the
  // series is summed upward. Elsewhere downward (Miller), from far enough up that the starting ratio's
  // error has died out (start_root); the known ratio h_(n+1)/h_n at the normalising order checks it.
  const long double log_rho = -std::log1p(t_square / df);  // ln ρ, free of ρ's rounding
  const long double peak_root = -2 * y / log_rho;  // √m where ρ^k e^(2y√m) peaks, m = df + 2k
  const long double log_amplification =
      peak_root * peak_root <= df ? 2 * y * std::sqrt(df) : 0.5L * (peak_root * peak_root - df) * log_rho + 2 * y * peak_root;
  const bool upward = log_amplification <= log_max_amplification;

  // The terms' ratio ρ (m+1) h_(m+2)/h_m at m = df + 2k rises towards ρ with m: its first value bounds
  // their count from below, which declines hopeless points at once (terms that do not fall at first
  // count as max_order, beyond any order reached).
  const long double first_ratio = rho * (df + 1) * ratio_estimate(y, df + 1) * ratio_estimate(y, df + 2);
  const long double fewest_terms = first_ratio < 1 ? std::log(negligible_term) / std::log(first_ratio) : max_order;
  if (!(df + 2 * fewest_terms <= max_order)) {
    return std::nullopt;
  }
  // the order n = df + 2 k_n in [12, 14) of df's parity that normalises where the chain's bottom is not
  // known (exact: df less an even whole number)
  const long normalising_k = -floor_to_long(0.5L * (df - lowest_normalising_order));
  const long double normalising_order = df + 2 * static_cast<long double>(normalising_k);
  long double series = 0;
  long double log_scale = 0;  // of the normalisation
  const auto known_pair = [&] { return whole ? whole_chain_start(y) : half_chain_start(y); };
  if (upward && known_bottom) {
    const std::optional<long double> sum = upward_series(known_pair(), y, rho, df);
    if (!sum) {
      return std::nullopt;
    }
    series = *sum;
  } else if (upward) {
    const WeightedIntegral integral = weighted_integral(normalising_order, y);
    const std::optional<long double> sum = normalised_upward_series(integral, normalising_k, y, rho, log_rho, df);
    if (!sum) {
      return std::nullopt;
    }
    series = *sum;
    log_scale = integral.log_scale;
  } else {
    const TermSizes sizes = term_sizes(df, log_rho, y);
    const std::optional<StartRoot> root =
        start_root(sizes, last_order(sizes, df), known_bottom ? -1 : normalising_order);
    if (!root) {
      return std::nullopt;
    }
    // the start df + 2 start.k, above the normalising order too
    const PassStart start{std::max(ceil_to_long(0.5L * (root->root * root->root - df)), normalising_k + 2),
                          root->refined};
    if (known_bottom) {
      const std::optional<long double> sum = downward_series(known_pair(), y, rho, df, start);
      if (!sum) {
        return std::nullopt;
      }
      series = *sum;
    } else {
      const WeightedIntegral integral = weighted_integral(normalising_order, y);
      const std::optional<long double> sum = normalised_downward_series(integral, normalising_k, y, rho, df, start);
      if (!sum) {
        return std::nullopt;
      }
      series = *sum;
      log_scale = integral.log_scale;
    }
  }
  if (!(series > 0 && std::isfinite(series))) {
    return std::nullopt;
  }
  // √x e^(-v²/2)/√(2π) · ρ^(df/2) · series, with -v²/2 exact and the sum of the two large exponents
  // kept as head + tail
  const TwoProduct v_square = two_product(v, v);
  const Sum2 rho_power = log_rho_power(t_square, df, log_rho);
  const Sum2 exponent = two_sum(-0.5L * v_square.high, rho_power.head);
  const long double rest = exponent.tail + (-0.5L * v_square.low + rho_power.tail) +
                           (0.5L * std::log(x) - log_sqrt_two_pi) + log_scale;
  return ScaledValue{exponent.head, rest, series};
}

}  // namespace nct::accurate::detail
