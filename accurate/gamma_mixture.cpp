#include "accurate/gamma_mixture.hpp"

#include "accurate/negligible_term.hpp"
#include "accurate/normal.hpp"
#include "accurate/quadrature.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace nct::accurate::detail {
namespace {

constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double one_minus_euler = 4.22784335098467139393487909917597569e-1L;  // 1 - γ
constexpr long double sqrt_half = 7.07106781186547524400844362104849039e-1L;
constexpr long double fraction_tolerance = 5.42101086242752217003726400434970855712890625e-20L;  // 2^-64
constexpr long double tiny = 1.0e-4000L;
constexpr int max_fraction_terms = 1000;
// (as powers of 2: literals beyond the double range stop cppcheck)
// y beyond this (about 1e2400): Q, and the density's part, are 0 in long double, P is 1 (and y² stays
// finite); also the range in which y's scale is kept as a number rather than a logarithm
const long double huge_y = std::ldexp(1.0L, 7973);
// w = κ e^x beyond this (about 1e2000) only says how far down the slope x is (and w² stays finite)
const long double huge_w = std::ldexp(1.0L, 6644);
// anchors and factors kept above this, far inside the normal range
constexpr long double smallest_scale = 1.0e-4800L;
constexpr int factor_shift = 256;  // df below smallest_scale is applied as df 2^256 and a log
constexpr long double log_shift = 177.445678223345999210811423093293201L;  // 256 ln 2

// (-1)^k (ζ(k) - 1)/k, k = 2..37: ln Γ(1 + a) = -ln(1 + a) + (1 - γ) a + Σ_k these a^k (Abramowitz &
// Stegun 6.1.33), the term at k = 38 below 2^-76/38 for a <= 1/2.
constexpr std::array<long double, 36> log_gamma_coefficients{
    3.22467033424113218236207583323012595e-1L,
    -6.73523010531980951332460538371499969e-2L,
    2.05808084277845478790009241352919757e-2L,
    -7.38555102867398526627309729140683361e-3L,
    2.89051033074152328575298829848675465e-3L,
    -1.19275391170326097711393569282810851e-3L,
    5.09669524743042422335654813581558157e-4L,
    -2.23154758453579379761418803601340054e-4L,
    9.94575127818085337145958900319017006e-5L,
    -4.49262367381331417002075024063578608e-5L,
    2.05072127756706915531665039783059134e-5L,
    -9.43948827526839590398742510441505494e-6L,
    4.37486678990748780418179322395241053e-6L,
    -2.03921575380136623678190070967083917e-6L,
    9.55141213040741983285717977295126452e-7L,
    -4.49246919876456604329429033119365475e-7L,
    2.12071848055546658692313590107762803e-7L,
    -1.00432248239680996087208305005334382e-7L,
    4.76981016936398056576019341724672977e-8L,
    -2.27110946089431649103199811606212364e-8L,
    1.08386592148969540910749175796815879e-8L,
    -5.18347504197004665512124864705766867e-9L,
    2.48367454380247831718500866399171756e-9L,
    -1.19214014058609120744254820277464075e-9L,
    5.73136724167886201333019485796101398e-10L,
    -2.75952288512423314517814969281633983e-10L,
    1.33047643742444894814971572085800446e-10L,
    -6.42296456383810002208244808764467205e-11L,
    3.10442477473222727623921578340407462e-11L,
    -1.50213840807541421709330104878064001e-11L,
    7.27597448023907966250454992481392397e-12L,
    -3.52774247657591508361507222865519834e-12L,
    1.71199179055961790860108411444305039e-12L,
    -8.31538584142028481979835779395192987e-13L,
    4.04220052528944006553600895703569618e-13L,
    -1.96647563109661649041104567901205863e-13L,
};

// ℓ(a) = ln Γ(1 + a)/a for 0 <= a <= 1/2 (ℓ(0) = -γ), with relative accuracy for tiny a, where
// lgamma(1 + a) would keep only the rounding of 1 + a.
long double log_gamma_one_plus_over(long double a) {
  long double series = 0;
  for (std::size_t k = log_gamma_coefficients.size(); k-- > 0;) {
    series = series * a + log_gamma_coefficients[k];
  }
  const long double log_term = a == 0 ? 1 : std::log1p(a) / a;
  return (one_minus_euler - log_term) + a * series;
}

// Which function of y an integrand carries.
enum class GammaPart {
  upper,    // Q̃ = Q(a, y)/a
  lower,    // P(a, y)
  density,  // y^a e^-y/Γ(1 + a)
};

// ln of the part and its first two derivatives with respect to ln y.
struct GammaLog {
  long double log;
  long double slope;
  long double bend;
};

struct GammaShape {
  long double a;    // df/2 (0 for the smallest df: every use is then its limit)
  long double ell;  // ln Γ(1 + a)/a
};

// Σ_(n>=1) (-1)^(n+1) y^n/(n! (a + n)) for 0 <= y <= 1 (alternating, its terms falling from y/(1 + a))
long double power_series(long double a, long double y) {
  long double sum = 0;
  long double power = 1;  // y^n/n!
  for (int n = 1; n < 40; ++n) {
    power *= y / n;
    const long double term = power / (a + n);
    sum += (n % 2 == 1 ? term : -term);
    if (term <= negligible_term * sum) {
      break;
    }
  }
  return sum;
}

// Γ(a, y) e^y y^-a for y > 1 from Legendre's continued fraction
// 1/(y + 1 - a - 1 (1 - a)/(y + 3 - a - 2 (2 - a)/(y + 5 - a - ...))) by the modified Lentz method.
long double legendre_fraction(long double a, long double y) {
  const auto guard = [](long double value) { return std::fabs(value) < tiny ? tiny : value; };
  long double b = y + 1 - a;
  long double c = 1 / tiny;
  long double d = 1 / b;
  long double h = d;
  for (int i = 1; i <= max_fraction_terms; ++i) {
    const long double an = -i * (i - a);
    b += 2;
    d = 1 / guard(an * d + b);
    c = guard(b + an / c);
    const long double factor = d * c;
    h *= factor;
    if (std::fabs(factor - 1) <= fraction_tolerance) {
      break;
    }
  }
  return h;
}

GammaLog gamma_log(GammaPart part, const GammaShape& shape, long double y, long double log_y) {
  const long double a = shape.a;
  const long double capped_y = std::fmin(y, huge_y);
  const long double exponent = a * (log_y - shape.ell);  // a ln y - ln Γ(1 + a)
  const long double log_density = exponent - capped_y;  // ln(y^a e^-y/Γ(1 + a))
  if (part == GammaPart::density) {
    return {log_density, a - capped_y, -capped_y};
  }
  long double upper = 0;  // Q̃
  long double series = 0;
  const bool small = y <= 1;
  if (small) {
    series = power_series(a, y);
    const long double ratio = exponent == 0 ? 1 : std::expm1(exponent) / exponent;
    upper = (shape.ell - log_y) * ratio + std::exp(exponent) * series;
  }
  if (part == GammaPart::upper) {
    // -d ln Q̃/d ln y = y^a e^-y/(Γ(1 + a) Q̃), 1/(the fraction) above y = 1
    long double log_upper = 0;
    long double hazard = 0;
    if (small) {
      log_upper = std::log(upper);
      hazard = std::exp(log_density - log_upper);
    } else {
      const long double fraction = legendre_fraction(a, capped_y);
      log_upper = log_density + std::log(fraction);
      hazard = 1 / fraction;
    }
    return {log_upper, -hazard, -hazard * ((a - capped_y) + hazard)};
  }
  const long double log_lower = small ? exponent + std::log1p(-a * series)
                                      : std::log1p(-a * std::exp(log_density) * legendre_fraction(a, capped_y));
  const long double hazard = a * std::exp(log_density - log_lower);  // d ln P/d ln y
  return {log_lower, hazard, hazard * ((a - capped_y) - hazard)};
}

// A point near the integrand's peak in w, so that w - m keeps its accuracy there: the normal peak
// (m, or 1) for P; for the parts that fall like e^-y beyond y = 1, at w = cut = c/√a, the peak of
// φ(w - m) e^-y, m cut²/(cut² + 2), but not below the cut (or 1) where that is the nearer.
long double anchor_point(GammaPart part, long double cut, long double m) {
  if (m <= 1) {
    return part == GammaPart::lower ? 1 : std::fmin(1.0L, cut);
  }
  if (part == GammaPart::lower || cut > huge_w) {
    return m;
  }
  const long double cut_square = cut * cut;
  return std::fmax(m * (cut_square / (cut_square + 2)), std::fmin(1.0L, cut));
}

// value · q for q > 0, keeping q out of the logarithms where the product is a normal long double.
ScaledValue scaled_by(ScaledValue value, long double q, long double log_q) {
  const long double product = value.factor * q;
  if (product >= std::numeric_limits<long double>::min() && std::isfinite(product)) {
    value.factor = product;
  } else {
    const Sum2 log_scale = renormalise(value.log_scale, value.log_scale_rest + log_q);
    value.log_scale = log_scale.head;
    value.log_scale_rest = log_scale.tail;
  }
  return value;
}

// ∫_0^∞ φ(w - m) R(y) dw, y = a w²/c², c > 0, as exp(log_scale + log_scale_rest) · factor · (what
// the caller applies).
ScaledValue normal_gamma_integral(long double c, long double df, long double m, GammaPart part) {
  const GammaShape shape{0.5L * df, log_gamma_one_plus_over(0.5L * df)};
  const long double sqrt_a = std::sqrt(df) * sqrt_half;
  const long double anchor = std::fmax(anchor_point(part, c / sqrt_a, m), smallest_scale);
  const long double ratio = anchor * sqrt_a / c;  // y = ratio² e^(2x)
  const bool ratio_normal = ratio > 1 / huge_y && ratio < huge_y;
  const long double y_scale = ratio * ratio;
  const long double log_y_scale =
      ratio_normal ? 2 * std::log(ratio)
                   : 2 * ((std::log(anchor) + 0.5L * (std::log(df) - log_two)) - std::log(c));
  const auto y_at = [&](long double x) { return ratio_normal ? y_scale * std::exp(2 * x) : std::exp(log_y_scale + 2 * x); };
  const auto integrand = [&](long double x) {
    const ExpPoint p = exp_point(x);
    const Sum2 z = affine_of_exp(anchor, m, p);
    const Sum2 log_normal = log_normal_density(z.head, z.tail);
    const GammaLog gamma = gamma_log(part, shape, y_at(x), log_y_scale + 2 * x);
    return IntegrandValue{{log_normal.head, log_normal.tail + (x + gamma.log)}, 1};
  };
  // L'(x) = 1 - z w + 2 R', L''(x) = -w² - z w + 4 R'', w = κ e^x, z = w - m, R', R'' in ln y
  const auto derivatives = [&](long double x) -> Derivatives {
    const long double w = std::fmin(anchor * std::exp(x), huge_w);
    const long double z = w - m;
    const GammaLog gamma = gamma_log(part, shape, y_at(x), log_y_scale + 2 * x);
    return {(1 - z * w) + 2 * gamma.slope, -(w * w + z * w) + 4 * gamma.bend};
  };
  // started at the peak of the normal part e^x φ(κ e^x - m), where 1 + m w - w² = 0, or at the
  // anchor where the gamma part cuts off below that, with a step of the normal part's width
  const long double normal_peak = m >= 0 ? 0.5L * (m + std::hypot(m, 2.0L)) : 2 / (std::hypot(m, 2.0L) - m);
  const long double normal_start = std::log(normal_peak) - std::log(anchor);
  const long double start = part == GammaPart::lower ? normal_start : std::fmin(0.0L, normal_start);
  const long double step = 1 / std::sqrt(1 + normal_peak * (2 * normal_peak - m));
  const long double x_max = find_maximum(derivatives, start, step);
  const long double sigma = curvature_scale(derivatives(x_max).second);
  const Sum2 top = integrand(x_max).full_log();
  if (!std::isfinite(top.head + top.tail)) {
    return {top.head + top.tail, 0, 1};
  }
  const std::array<Map, 1> whole{Map{MapKind::whole_line, x_max, sigma}};
  const long double integral = integrate(integrand, top, whole, sigma);
  // (the logarithm's parts renormalised: the rest can be large, ln κ + x and ln R)
  const Sum2 log_top = renormalise(top.head, top.tail);
  return scaled_by({log_top.head, log_top.tail, integral}, anchor, std::log(anchor));
}

// a · value, a = df/2 down to the smallest positive df
ScaledValue times_half_df(ScaledValue value, long double df) {
  if (df >= smallest_scale) {
    return scaled_by(value, 0.5L * df, std::log(df) - log_two);
  }
  value.log_scale_rest -= log_shift;
  return scaled_by(value, std::ldexp(df, factor_shift - 1), (std::log(df) - log_two) + log_shift);
}

// p + q for positive scaled values
ScaledValue scaled_sum(const ScaledValue& p, const ScaledValue& q) {
  const long double log_p = p.log();
  const long double log_q = q.log();
  if (!(log_q > -infinity)) {
    return p;
  }
  if (!(log_p > -infinity)) {
    return q;
  }
  const ScaledValue& large = log_p >= log_q ? p : q;
  const ScaledValue& small = log_p >= log_q ? q : p;
  const long double relative =
      std::exp((small.log_scale - large.log_scale) + (small.log_scale_rest - large.log_scale_rest)) * small.factor;
  return {large.log_scale, large.log_scale_rest, large.factor + relative};
}

}  // namespace

ScaledValue gamma_mixture_lower_tail(long double u, long double df, long double v) {
  if (u < 0) {
    // P(T <= u; v) = P(T > -u; -v)
    return normal_gamma_integral(-u, df, -v, GammaPart::lower);
  }
  const ScaledNormalCdf normal = scaled_normal_cdf(-v, 0);
  const ScaledValue below_zero{normal.quadratic, normal.rest, normal.factor};
  return scaled_sum(below_zero, times_half_df(normal_gamma_integral(u, df, v, GammaPart::upper), df));
}

ScaledValue gamma_mixture_density(long double t, long double df, long double delta) {
  const long double c = std::fabs(t);
  const long double m = t > 0 ? delta : -delta;
  // f = (df/c) ∫ φ(w - m) y^a e^-y/Γ(1 + a) dw
  const ScaledValue integral = normal_gamma_integral(c, df, m, GammaPart::density);
  const long double ratio = df / c;
  return scaled_by(integral, ratio, std::isfinite(ratio) && ratio > 0 ? std::log(ratio) : std::log(df) - std::log(c));
}

}  // namespace nct::accurate::detail
