// Method: the prefactor x^a (1-x)^b / B(a, b) of the incomplete beta function is formed as
// exp(-a g(z_x) - b g(z_y)) √(ab/(a+b)) e^(R(a+b) - R(a) - R(b)), g(z) = z - ln(1+z), z_x, z_y the
// relative distances of x and 1-x from a/(a+b) and b/(a+b), R Stirling's remainder (DiDonato & Morris
// 1992, ACM TOMS 18, algorithm 708): no difference of large log-gammas. The continued fraction is
// evaluated by the modified Lentz method (Press et al., Numerical Recipes, 3rd ed., §6.4).
#include "accurate/poisson_series.hpp"

#include "accurate/atanh_series.hpp"
#include "accurate/exponential.hpp"
#include "accurate/logarithm.hpp"
#include "accurate/negligible_term.hpp"
#include "accurate/normal.hpp"
#include "accurate/whole_numbers.hpp"
#include "accurate/x87_walk.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <type_traits>

namespace nct::accurate::detail {
namespace {

constexpr long double min_value = 1.0e-40L;
constexpr long double max_cancellation = 8;
// The size of the exponents at the mode up to which their rounding counts as one unit (terms of 1e-20)
constexpr long double reference_exponent = 46;
constexpr long double log_max_cancellation = 2.07944154167983592825169636437452970L;  // ln 8
// Φ(-z) = min_value at z = min_value_quantile
constexpr long double min_value_quantile = 13.3109213714251708900295009567012250L;
constexpr long double fraction_tolerance = 5.42101086242752217003726400434970855712890625e-20L;  // 2^-64
constexpr long double tiny = 1.0e-300L;
constexpr int max_fraction_terms = 2000;
constexpr int max_series_terms = 4000;
// From this b = df/2 on, a |first denominator| below min_first_denominator puts the continued fraction
// too close to its switch (see beta_at).
constexpr long double large_b = 550;
constexpr long double min_first_denominator = 0.05L;
// The series' terms are taken on in double below this fraction of the absolute sum, where they are at
// least smallest_double_term (far from double's underflow in the steps that remain).
constexpr long double double_from = 9.5367431640625e-7L;  // 2^-20
constexpr long double smallest_double_term = 1.0e-250L;
// The continued fraction's steps are taken in double from where its approximants agree to this.
constexpr long double double_tail_from = 1.52587890625e-5L;  // 2^-16

// (The functions below that take long doubles are inlined where they are called: a long double argument
// passes through memory, an 80-bit store each, which costs the x87 some 10 cycles.)

// g(z) = z - ln(1+z) >= 0 for z > -1, given z and 1+z each to full relative accuracy; with
// w = z/(2+z), |w| <= 1/3 on -1/2 <= z <= 1: g = 2w²/(1-w) - 2w³ Σ w^(2n)/(2n+3), free of the
// cancellation of z - ln(1+z) near 0. The sum (at least 1/3) is taken forward until its terms fall
// below 2^-70 (atanh_series.hpp).
[[gnu::always_inline]] inline long double excess_log(long double z, long double one_plus_z) {
  if (z < -0.5L || z > 1) {
    return z - logarithm(one_plus_z);
  }
  const long double w = z / (2 + z);
  const long double w2 = w * w;
  return 2 * w2 / (1 - w) - 2 * w * w2 * atanh_series_rest(w2);
}

// The point x = t²/(t² + df) with what the prefactor needs: 1 - x and t² as an exact two-product.
struct BetaPoint {
  long double df;
  long double x;
  long double y;         // 1 - x
  long double t_square;  // t² as head + tail
  long double t_square_tail;
  long double denominator;  // t² + df
};

// Stirling's remainders R(a), R(b) and R(a + b) of a beta function's front.
struct BetaRemainders {
  long double a;
  long double b;
  long double sum;
};

// ln(x^a (1-x)^b / B(a, b)), b = df/2, given Stirling's remainders.
[[gnu::always_inline]] inline long double log_beta_front(const BetaPoint& p, long double a, long double b,
                                                        const BetaRemainders& remainders) {
  const Sum2 difference = two_sum(2 * a, -p.t_square);
  const long double z_y = (difference.head + (difference.tail - p.t_square_tail)) / p.denominator;
  const long double z_x = -(b / a) * z_y;
  const long double x_ratio = p.x * ((a + b) / a);  // 1 + z_x
  const long double y_ratio = p.y * ((a + b) / b);  // 1 + z_y
  return -(a * excess_log(z_x, x_ratio) + b * excess_log(z_y, y_ratio)) + 0.5L * logarithm(a * b / (a + b)) +
         (remainders.sum - remainders.a - remainders.b);
}

// 1 - (a+b) x/(a+1), the continued fraction's first denominator, which is small near the switch
// x = (a+1)/(a+b+2): formed as ((a+1) x̄ - (b-1) x) / (a+1) from x = numerator/(t² + df) and
// x̄ = 1 - x = co_numerator/(t² + df), with exact products, so that it keeps its relative accuracy.
[[gnu::always_inline]] inline long double first_denominator(long double a, long double b, const Sum2& numerator,
                                                           const Sum2& co_numerator, long double denominator) {
  const TwoProduct kept = two_product(a + 1, co_numerator.head);
  const TwoProduct taken = two_product(b - 1, numerator.head);
  const Sum2 difference = two_sum(kept.high, -taken.high);
  const long double rest =
      (kept.low - taken.low) + ((a + 1) * co_numerator.tail - (b - 1) * numerator.tail);
  return (difference.head + (difference.tail + rest)) / ((a + 1) * denominator);
}

// Step m of the continued fraction below in its even part: the partial numerator -d_(2m-1) d_(2m) and
// denominator 1 + d_(2m) + d_(2m+1), given d_(2m-1) in odd, which takes d_(2m+1).
template <typename Real>
struct EvenPartStep {
  Real numerator;
  Real denominator;
};

template <typename Real>
[[gnu::always_inline]] inline EvenPartStep<Real> even_part_step(Real a, Real b, Real x, int m, Real& odd) {
  const Real m2 = static_cast<Real>(2) * m;
  const Real inverse = x / ((a - 1 + m2) * (a + m2) * (a + 1 + m2));
  const Real even = m * (b - m) * (a + 1 + m2) * inverse;
  const Real numerator = -odd * even;
  odd = -(a + m) * (a + b + m) * (a - 1 + m2) * inverse;
  return {numerator, 1 + even + odd};
}

// The fraction below from its step `m` on, where its approximants have come within double_tail_from
// of each other: the rest of its value, Σ Δh, by Steed's algorithm (Barnett, Feng, Steed & Goldfarb
// 1974, Comput. Phys. Commun. 8; Press et al., Numerical Recipes, 3rd ed., §5.2) in double arithmetic
// (SSE, pipelined, no 80-bit stores): D_n = 1/(e_n + n_n D_(n-1)), Δh_n = -n_n D_(n-1) D_n Δh_(n-1)
// (e_n D_n - 1 without its cancellation), given D_m = d, Δh_m and d_(2m+1) from the long double
// steps. The coefficients' and the sum's rounding, some 2^-52 of a rest below 2^-16 of the value, stays
// far below the value's own. NaN where it has not converged after max_fraction_terms.
double fraction_rest(double a, double b, double x, int m, double d, double delta_h, double odd, double value) {
  constexpr double tiny_double = 1.0e-300;
  constexpr double tolerance = 5.42101086242752217e-20;  // 2^-64
  double rest = 0;
  for (++m; m <= max_fraction_terms; ++m) {
    const EvenPartStep<double> step = even_part_step(a, b, x, m, odd);
    double next = step.denominator + step.numerator * d;
    next = 1 / (std::fabs(next) < tiny_double ? tiny_double : next);
    delta_h *= -step.numerator * d * next;
    d = next;
    rest += delta_h;
    if (std::fabs(delta_h) <= tolerance * std::fabs(value)) {
      return rest;
    }
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// The continued fraction of I_x(a, b) = front/a · fraction, 1/(1 + d1/(1 + d2/(1 + ...))) with
// d_2m = m (b-m) x/((a+2m-1)(a+2m)) and d_2m+1 = -(a+m)(a+b+m) x/((a+2m)(a+2m+1)), given its first
// denominator 1 + d1. Taken as its even part 1/(1 + d1 - d1 d2/(1 + d2 + d3 - d3 d4/(1 + d4 + d5 - ...)))
// (Lorentzen & Waadeland, Continued Fractions, 2nd ed., §1.4), whose m-th approximant is the original's
// 2m-th: half the divisions of the modified Lentz method. Once its approximants agree to double_tail_from
// (after two or three of some eight steps on the benchmark's points) the rest is taken in double
// (fraction_rest). NaN where it has not converged after max_fraction_terms.
[[gnu::always_inline]] inline long double beta_fraction(long double a, long double b, long double x,
                                                       long double first) {
  const auto guard = [](long double value) { return std::fabs(value) < tiny ? tiny : value; };
  // the modified Lentz method's state after 1/first, started from a tiny value in place of 0
  long double c = 1 / tiny;
  long double d = 1 / guard(first);
  long double h = d;
  long double odd = -(a + b) * x / (a + 1);  // d_(2m-1)
  for (int m = 1; m <= max_fraction_terms; ++m) {
    const EvenPartStep<long double> step = even_part_step(a, b, x, m, odd);
    d = 1 / guard(step.denominator + step.numerator * d);
    c = guard(step.denominator + step.numerator / c);
    const long double factor = d * c;
    const long double change = factor - 1;  // h_m/h_(m-1) - 1
    if (std::fabs(change) <= fraction_tolerance) {
      return h * factor;
    }
    if (std::fabs(change) <= double_tail_from && x >= smallest_double_term) {
      const long double value = h * factor;
      return value + fraction_rest(static_cast<double>(a), static_cast<double>(b), static_cast<double>(x), m,
                                   static_cast<double>(d), static_cast<double>(h * change), static_cast<double>(odd),
                                   static_cast<double>(value));
    }
    h *= factor;
  }
  return std::numeric_limits<long double>::quiet_NaN();
}

// I_x(a, b) (complement false) or I_(1-x)(b, a) = 1 - I_x(a, b) (complement true), and the
// recurrence step front/a, from the continued fraction on the side where it converges fast. Near the
// switch x = (a+1)/(a+b+2) between the two sides the fraction's first denominator nearly vanishes and
// its rounding is amplified: up to 2.9e-17 for df below 1100 (1.3e-17 at 0.005 for df 909), and 1.9e-15
// above; there the caller declines a first denominator below min_first_denominator.
struct BetaAtMode {
  long double value;
  long double step;   // x^a (1-x)^b / (a B(a, b)) = I_x(a, b) - I_x(a+1, b)
  long double first;       // the fraction's first denominator
  long double log_front;   // ln(x^a (1-x)^b / B(a, b))
};

// The side the continued fraction is taken on (true: I_x(a, b) itself) and its first denominator.
struct FractionStart {
  bool direct;
  long double first;
};

FractionStart fraction_start(const BetaPoint& p, long double a, long double b) {
  const Sum2 t_square{p.t_square, p.t_square_tail};
  const Sum2 df{p.df, 0};
  if (p.x < (a + 1) / (a + b + 2)) {
    return {true, first_denominator(a, b, t_square, df, p.denominator)};
  }
  return {false, first_denominator(b, a, df, t_square, p.denominator)};
}

BetaAtMode beta_at(const BetaPoint& p, long double a, long double b, bool complement,
                   const BetaRemainders& remainders) {
  const long double log_front = log_beta_front(p, a, b, remainders);
  const long double front = exponential(log_front);
  const FractionStart start = fraction_start(p, a, b);
  if (start.direct) {
    const long double direct = front / a * beta_fraction(a, b, p.x, start.first);
    return {complement ? 1 - direct : direct, front / a, start.first, log_front};
  }
  const long double other = front / b * beta_fraction(b, a, p.y, start.first);
  return {complement ? other : 1 - other, front / a, start.first, log_front};
}

// ln of e^(-λ) λ^k / Γ(k + 1 + shift) · λ^shift, shift 0 (Poisson) or ½, without large log-gammas,
// given ln λ and Stirling's remainder R(k + 1 + shift).
long double log_weight(long double lambda, long double log_lambda, long double k, long double shift,
                       long double remainder_m) {
  const long double m = k + 1 + shift;  // Γ(m) = exp((m-½) ln m - m + R(m))
  if (k == 0 && shift == 0) {
    return -lambda;
  }
  // (k+shift) ln λ - (m-½) ln m + m - λ - R(m) with m - ½ = k + shift + ½; λ - m is exact where
  // λ/m lies in [½, 2] (Sterbenz)
  const long double ratio = lambda / m;
  const long double log_ratio = ratio >= 0.5L && ratio <= 2 ? std::log1p((lambda - m) / m) : logarithm(ratio);
  return (k + shift + 0.5L) * log_ratio - 0.5L * log_lambda - (lambda - m) - remainder_m;
}

// Both tails from the normal approximation of Abramowitz & Stegun 26.7.10,
// P(T <= t) ≈ Φ((t (1 - 1/(4 df)) - v) / √(1 + t²/(2 df))), for df >= 1: the arguments of Φ for
// P(T <= u; v) and for P(T > -u; v). For u < 0 < v the terms' absolute sum is P(T > -u; v) in the
// complement form and P(T <= -u; v) in the difference form (see poisson_mixture_lower_tail).
struct NormalApproximation {
  long double value_argument;
  long double complement_sum_argument;
  // For u < 0 < v: whether the difference form's terms cancel less than the complement form's
  bool difference_form_better() const { return complement_sum_argument > 0; }
  // ln(absolute sum/P(T <= u; v)) of the better form, for u < 0 < v (in double: it is compared with
  // bounds that leave margins far above double's rounding)
  double log_cancellation() const {
    return rough_log_normal_cdf(-std::fabs(static_cast<double>(complement_sum_argument))) -
           rough_log_normal_cdf(static_cast<double>(value_argument));
  }
};

NormalApproximation normal_approximation(long double u, long double df, long double v) {
  const long double c = 1 - 1 / (4 * df);
  const long double spread = std::sqrt(1 + u * u / (2 * df));
  return {(u * c - v) / spread, (u * c + v) / spread};
}

// Whether the series would only end in a value it declines, so that the quadrature should take the
// point at once: P(T <= u) clearly below min_value, or (u < 0 < v) terms cancelling far beyond
// max_cancellation. For u < 0 < v, P(T <= u) <= Φ(-v) (T < 0 needs Z + v < 0). Beyond that bound, both
// tails from the normal approximation, with margins of 1e4 and 1e2. A screen only: where it errs, the
// series computes and declines as before, or the quadrature takes a point the series could have taken.
bool series_would_decline(long double u, long double df, long double v, const NormalApproximation& approximation) {
  // Φ(-z) = min_value/1e4 at z = screen_quantile
  constexpr long double screen_quantile = 13.9822719291476278245383091799656648L;
  constexpr long double log_cancellation_bound = 6.68461172766792970554468810513788920L;  // ln(8 · 1e2)
  if (u < 0 && v > min_value_quantile) {
    return true;
  }
  if (df < 1) {
    return false;
  }
  if (approximation.value_argument < -screen_quantile) {
    return true;
  }
  return u < 0 && v > 0 && approximation.log_cancellation() > log_cancellation_bound;
}

// The three forms of the sum (see poisson_series.hpp): for u >= 0 the direct one; for u < 0 < v the
// difference form where its terms cancel less, P(T <= -u; v) < 1/2 (by the normal approximation for
// df >= 1; below, where that does not hold, for |u| < v), else the complement form, whose terms do not
// alternate for v <= 0.
enum class SeriesForm { direct, difference, complement };

SeriesForm series_form(long double u, long double df, long double v, const NormalApproximation& approximation) {
  if (u >= 0) {
    return SeriesForm::direct;
  }
  const bool difference = v > 0 && (df >= 1 ? approximation.difference_form_better() : -u < v);
  return difference ? SeriesForm::difference : SeriesForm::complement;
}

// The forward step's factors of j alone in Real arithmetic: step_half's 1/(j+3/2), step_whole's 1/(j+2),
// P_j's 1/(j+1) and W_j's 1/(j+3/2), from one division (the long double division is slow and not
// pipelined; the products of j's are exact).
template <typename Real>
constexpr std::array<Real, 4> forward_step_factors(int order) {
  const Real j = static_cast<Real>(order);
  const Real half_whole = (j + static_cast<Real>(1.5)) * (j + 2);
  const Real poisson = (j + 1) * (j + static_cast<Real>(1.5));
  const Real inverse = 1 / (half_whole * poisson);
  const Real inverse_half_whole = poisson * inverse;
  const Real inverse_poisson = half_whole * inverse;
  return {(j + 2) * inverse_half_whole, (j + static_cast<Real>(1.5)) * inverse_half_whole,
          (j + static_cast<Real>(1.5)) * inverse_poisson, (j + 1) * inverse_poisson};
}

// The same for j below forward_factor_orders, made at compile time (the compiler's arithmetic is
// IEEE's, as the x87's with a 64-bit significand and rounding to nearest and SSE's double).
constexpr int forward_factor_orders = 256;
template <typename Real>
using ForwardFactors = std::array<std::array<Real, 4>, forward_factor_orders>;
template <typename Real>
constexpr ForwardFactors<Real> forward_factors = [] {
  ForwardFactors<Real> factors{};
  for (int order = 0; order < forward_factor_orders; ++order) {
    factors[static_cast<std::size_t>(order)] = forward_step_factors<Real>(order);
  }
  return factors;
}();

// The terms' state at one j: the two Poisson-type weights P_j, W_j and the two beta values
// A(j+½), A(j+1) with their recurrence steps.
template <typename Real>
struct Terms {
  // cppcheck-suppress unusedStructMember ; read in walk, a template cppcheck does not follow
  Real p, w, a_half, a_whole, d_half, d_whole;
};

struct OutwardSums {
  long double sum;      // Σ P_j A(j+½) ± W_j A(j+1)
  long double abs_sum;  // Σ P_j |A(j+½)| + W_j |A(j+1)|
  int terms;            // how many j were taken (max_series_terms: not converged)
};

// One way of the series from order j (Up: forward j+1, j+2, ...; else backward j-1, ..., 0) in Real
// arithmetic, adding each j's terms to sum (and their absolute values to abs_sum) until they fall to
// negligible_term of the absolute sum (true: this way is done) or, where `may_leave`, to double_from of it
// while at least smallest_double_term (false: j and s are then those of the next step). Complement:
// A(a+1) = A(a) + step(a) (else minus); Negative: the W_j terms enter with the sign -1; in the direct
// form with both signs + every term is P_j I_x(j+½, b) + W_j I_x(j+1, b) >= 0 and sum serves as its own
// absolute sum, one value fewer in the loop (a beta value below 0 from rounding can only be far below
// the terms that count). The signs are template arguments so that the loops carry no factor ±1: x87
// has eight registers, and each value more is stored and loaded again (80-bit memory operands, slow)
// every step.
template <bool Up, bool Complement, bool Negative, typename Real>
bool walk(Terms<Real>& s, Real& j, Real x, Real b, Real lambda, long double& sum, long double& abs_sum,
          bool may_leave, int& terms) {
  constexpr bool positive = !Complement && !Negative;
  constexpr Real half = 0.5;
  // 1 for a step on, 0 for this way done, -1 for leaving. The weights are >= 0, so that
  // P_j |A| = |P_j A|: the products serve both the term and its absolute value.
  const auto take = [&]() {
    const Real half_term = s.p * s.a_half;
    const Real whole_term = s.w * s.a_whole;
    const Real term = Negative ? half_term - whole_term : half_term + whole_term;
    const Real contribution = std::fabs(half_term) + std::fabs(whole_term);
    sum += term;
    if constexpr (!positive) {
      abs_sum += contribution;
    }
    const long double absolute = positive ? sum : abs_sum;
    if (contribution <= negligible_term * absolute) {
      return 0;
    }
    ++terms;
    return may_leave && contribution <= double_from * absolute && contribution >= smallest_double_term ? -1 : 1;
  };
  // j as an integer count, converted where it enters (exactly): one value fewer on the x87 stack
  int order = static_cast<int>(std::lrint(j));
  if constexpr (Up) {
    for (; terms < max_series_terms; ++order) {
      const Real i = static_cast<Real>(order);
      const Real ah = i + half;
      const Real aw = i + 1;
      const std::array<Real, 4> f = order < forward_factor_orders
                                        ? forward_factors<Real>[static_cast<std::size_t>(order)]
                                        : forward_step_factors<Real>(order);
      s.a_half = Complement ? s.a_half + s.d_half : s.a_half - s.d_half;
      s.a_whole = Complement ? s.a_whole + s.d_whole : s.a_whole - s.d_whole;
      s.d_half *= x * (ah + b) * f[0];
      s.d_whole *= x * (aw + b) * f[1];
      s.p *= lambda * f[2];
      s.w *= lambda * f[3];
      const int next = take();
      if (next <= 0) {
        j = static_cast<Real>(order + 1);
        return next == 0;
      }
    }
  } else {
    const Real inverse_lambda = order >= 1 ? 1 / lambda : 0;
    for (; order >= 1 && terms < max_series_terms; --order) {
      const Real i = static_cast<Real>(order);
      const Real ah = i + half;
      const Real aw = i + 1;
      const Real half_denominator = x * (ah + b - 1);
      const Real whole_denominator = x * (aw + b - 1);
      const Real inverse = 1 / (half_denominator * whole_denominator);
      s.d_half *= ah * (whole_denominator * inverse);  // step(a-1)
      s.d_whole *= aw * (half_denominator * inverse);
      s.a_half = Complement ? s.a_half - s.d_half : s.a_half + s.d_half;
      s.a_whole = Complement ? s.a_whole - s.d_whole : s.a_whole + s.d_whole;
      s.p *= i * inverse_lambda;
      s.w *= ah * inverse_lambda;
      const int next = take();
      if (next <= 0) {
        j = static_cast<Real>(order - 1);
        return next == 0;
      }
    }
  }
  j = static_cast<Real>(order);
  return true;
}

// The x87 walk's invariants (x87_walk.hpp), its sums set apart.
X87Walk x87_walk_state(long double x, long double b, long double lambda, long double mode) {
  static_assert(std::is_standard_layout_v<Terms<long double>> &&
                sizeof(Terms<long double>) == x87_terms * sizeof(long double));
  return {x,
          b,
          lambda,
          mode >= 1 ? 1 / lambda : 0,
          smallest_double_term,
          0,
          0,
          0,
          forward_factors<long double>.front().data(),
          static_cast<float>(negligible_term),
          static_cast<float>(double_from),
          1,
          0.5F,
          0,
          0,
          0,
          0,
          forward_factor_orders,
          max_series_terms,
          x >= smallest_double_term ? 1 : 0};
}

// The series from the mode's terms outward, forward then backward. Each way is taken in long double
// until its terms fall below double_from of the absolute sum, then on in double arithmetic (SSE, no
// 80-bit loads and stores) from the state there, each term added to the long double sum as before:
// the double rounding, some 2^-53 relative in terms below 2^-20 of the sum (where x, and so the
// steps, lie in double's normal range), stays far below the sum's own.
template <bool Complement, bool Negative>
OutwardSums sum_outward_signed(const Terms<long double>& at_mode, long double x, long double b, long double lambda,
                               long double mode) {
  constexpr bool positive = !Complement && !Negative;
  // the long double walk in x87 code (x87_walk.hpp), which keeps the sums in its state
  X87Walk x87 = x87_walk_state(x, b, lambda, mode);
  long double& sum = x87.sum;
  long double& abs_sum = x87.abs_sum;
  sum = Negative ? at_mode.p * at_mode.a_half - at_mode.w * at_mode.a_whole
                 : at_mode.p * at_mode.a_half + at_mode.w * at_mode.a_whole;
  abs_sum = at_mode.p * at_mode.a_half + at_mode.w * at_mode.a_whole;
  int terms = 1;
  const bool may_leave = x >= smallest_double_term;
  const auto way = [&](auto up) {
    constexpr bool forward = decltype(up)::value;
    Terms<long double> s;
    long double j = mode;
    int result = 1;  // as x87_walk's: 1 for the long double walk on from s at j
    auto order = static_cast<int>(std::lrint(mode));
    if (!forward || order < forward_factor_orders) {
      result = x87_walk<Complement, Negative>(x87, forward, reinterpret_cast<const X87Terms&>(at_mode),
                                              reinterpret_cast<X87Terms&>(s), order, terms);
      if (result == 0) {
        return;
      }
      j = order;
    } else {
      s = at_mode;
    }
    if (result == 1 && walk<forward, Complement, Negative>(s, j, x, b, lambda, sum, abs_sum, may_leave, terms)) {
      return;
    }
    Terms<double> rest{static_cast<double>(s.p),      static_cast<double>(s.w),      static_cast<double>(s.a_half),
                       static_cast<double>(s.a_whole), static_cast<double>(s.d_half), static_cast<double>(s.d_whole)};
    double rest_j = static_cast<double>(j);
    walk<forward, Complement, Negative>(rest, rest_j, static_cast<double>(x), static_cast<double>(b),
                                        static_cast<double>(lambda), sum, abs_sum, false, terms);
  };
  way(std::true_type{});
  way(std::false_type{});
  return {sum, positive ? sum : abs_sum, terms};
}

OutwardSums sum_outward(const Terms<long double>& at_mode, long double x, long double b, long double lambda,
                        long double mode, bool complement, bool negative) {
  if (complement) {
    return negative ? sum_outward_signed<true, true>(at_mode, x, b, lambda, mode)
                    : sum_outward_signed<true, false>(at_mode, x, b, lambda, mode);
  }
  return negative ? sum_outward_signed<false, true>(at_mode, x, b, lambda, mode)
                  : sum_outward_signed<false, false>(at_mode, x, b, lambda, mode);
}

}  // namespace

bool poisson_mixture_likely_declines(long double u, long double df, long double v) {
  if (!(u < 0 && v > 0)) {
    return false;
  }
  if (df < 1) {
    // the difference form keeps P(T <= u) = Φ(-v) - P(u < T <= 0) while P(u < T <= 0) ≈ f(0) |u|,
    // below φ(v) |u|, stays clearly below Φ(-v) ≈ φ(v)/v
    return v >= 2 && -u * v >= 1;
  }
  return v > min_value_quantile || normal_approximation(u, df, v).log_cancellation() > log_max_cancellation;
}

std::optional<long double> poisson_mixture_lower_tail(long double u, long double df, long double v) {
  if (!in_poisson_mixture_domain(u, df, v)) {
    return std::nullopt;
  }
  const long double abs_t = std::fabs(u);
  const NormalApproximation approximation = normal_approximation(u, df, v);
  if (series_would_decline(u, df, v, approximation)) {
    return std::nullopt;
  }
  const SeriesForm form = series_form(u, df, v, approximation);
  const bool complement = form == SeriesForm::complement;
  const long double sign = (u < 0 ? -1 : 1) * (v > 0 ? 1 : (v < 0 ? -1 : 0));
  const TwoProduct square = two_product(abs_t, abs_t);
  const long double denominator = square.high + df;
  const BetaPoint point{df, square.high / denominator, df / denominator, square.high, square.low, denominator};
  const long double b = 0.5L * df;
  const long double lambda = 0.5L * v * v;
  const long mode_order = floor_to_long(lambda);  // λ <= 800
  const auto mode = static_cast<long double>(mode_order);

  // the terms at the mode: P_k A(k+½) and W_k A(k+1), A = I_x or its complement; Stirling's
  // remainders shared between the beta functions and the weights
  // (a whole df, as a t test's, takes R(df/2), R(k + ½ + df/2) and R(k + 1 + df/2) from the table of
  // half-whole arguments: exact, where below 8 lgammal's route keeps its rounding)
  const bool whole_df = df < 64 && static_cast<long double>(std::lrint(df)) == df;
  const long twice_b = whole_df ? std::lrint(df) : 0;
  const long double remainder_b =
      whole_df ? log_gamma_stirling_remainder_at_half(twice_b) : log_gamma_stirling_remainder(b);
  const auto remainder_with_b = [&](long twice_a, long double a) {
    return whole_df ? log_gamma_stirling_remainder_at_half(twice_a + twice_b) : log_gamma_stirling_remainder(a + b);
  };
  const long twice_mode = 2 * mode_order;
  const long double remainder_whole = log_gamma_stirling_remainder_at_half(twice_mode + 2);
  const BetaAtMode half =
      beta_at(point, mode + 0.5L, b, complement,
              {log_gamma_stirling_remainder_at_half(twice_mode + 1), remainder_b,
               remainder_with_b(twice_mode + 1, mode + 0.5L)});
  // For λ = 0 (δ = 0: the central t) the terms W_j A(j+1) all vanish: their beta function is not
  // evaluated (from large_b on its first denominator still screens the point as for any λ).
  const auto whole_at_zero_lambda = [&] {
    return BetaAtMode{0, 0, b >= large_b ? fraction_start(point, mode + 1, b).first : 1, 0};
  };
  const BetaAtMode whole = lambda == 0 ? whole_at_zero_lambda()
                                       : beta_at(point, mode + 1, b, complement,
                                                 {remainder_whole, remainder_b,
                                                  remainder_with_b(twice_mode + 2, mode + 1)});
  const bool near_switch =
      b >= large_b && (std::fabs(half.first) < min_first_denominator || std::fabs(whole.first) < min_first_denominator);
  if (near_switch || !std::isfinite(half.value) || !std::isfinite(whole.value)) {
    return std::nullopt;
  }
  // For λ = 0 the sum is its first term, P_0 A(½) = A(½) (P_0 = 1, the others 0)
  long double log_poisson_mode = 0;
  OutwardSums sums{half.value, half.value, 1};
  if (lambda > 0) {
    const long double log_lambda = logarithm(lambda);
    log_poisson_mode = log_weight(lambda, log_lambda, mode, 0, remainder_whole);
    const long double poisson_mode = exponential(log_poisson_mode);
    const long double remainder_odd = log_gamma_stirling_remainder_at_half(twice_mode + 3);
    const long double odd_mode = exponential(log_weight(lambda, log_lambda, mode, 0.5L, remainder_odd));
    sums = sum_outward({poisson_mode, odd_mode, half.value, whole.value, half.step, whole.step}, point.x, b, lambda,
                       mode, complement, sign < 0);
  }
  const long double sum = sums.sum;
  const long double abs_sum = sums.abs_sum;
  const int terms = sums.terms;
  if (terms >= max_series_terms) {
    return std::nullopt;
  }
  long double value = 0.5L * sum;
  long double abs_value = 0.5L * abs_sum;
  if (!complement) {
    const ScaledNormalCdf cdf = scaled_normal_cdf(-v, 0);
    const long double normal =
        cdf.quadratic == 0 ? cdf.factor : exponential(cdf.quadratic) * (exponential(cdf.rest) * cdf.factor);
    if (form == SeriesForm::direct) {
      value += normal;
      abs_value += normal;
    } else {
      // Φ(-v) less the sum: where the terms that matter lie far below the mode (small x), the mode's
      // exponents are large and their rounding, |exponent| ulps, is carried into every term. Beyond
      // reference_exponent it counts as that many more units of cancellation.
      const long double exponent = std::fmax(std::fabs(half.log_front), std::fabs(whole.log_front)) +
                                   std::fabs(log_poisson_mode);
      value = normal - value;
      abs_value = normal + abs_value * std::fmax(1.0L, exponent / reference_exponent);
    }
  }
  if (!(value >= min_value && abs_value <= max_cancellation * value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace nct::accurate::detail
