#include "accurate/normal.hpp"

#include "accurate/exponential.hpp"
#include "accurate/logarithm.hpp"
#include "accurate/mills_ratio_table.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace nct::accurate::detail {
namespace {

constexpr long double sqrt_half = 0.707106781186547524400844362104849039L;
constexpr long double sqrt_half_low = 1.89503255889325707965506196714681162e-20L;  // √½ - sqrt_half
// 1/√(2π) - inverse_sqrt_two_pi
constexpr long double inverse_sqrt_two_pi_low = 1.33779443893011957300329083513283955e-20L;
constexpr long double continued_fraction_from = -8;
// |z| up to which z², and so ln Φ(z) ≈ -z²/2, stays within the long double range: 2^8190 (1.1e2465)
// (as a power of 2: literals beyond the double range stop cppcheck)
const long double largest_normal_argument = std::ldexp(1.0L, 8190);

constexpr long double eight_over_pi = 2.54647908947032537230214021396022979L;

// Mills' ratio R(w) = Φ(-w)/φ(w) for w >= 8 by Laplace's continued fraction
// R(w) = 1/(w + 1/(w + 2/(w + 3/(w + ...)))), its convergent of a fixed depth that reaches 1e-21
// relative. The convergent A_n/B_n comes from the forward recurrences A_k = w A_(k-1) + (k-1) A_(k-2)
// (the same for B), scaled by w^k: α_k = α_(k-1) + (k-1) α_(k-2)/w², which stay of order one for every w
// (no overflow) and need a single division, where evaluating the fraction from its tail takes one per
// level. All terms are positive, so the recurrences lose nothing to cancellation. In long double, and
// in double for the screens' estimates.
template <typename Real>
Real mills_ratio_fraction(Real w) {
  int depth = 22;
  if (w >= 40) {
    depth = 8;
  } else if (w >= 20) {
    depth = 11;
  } else if (w >= 10) {
    depth = 18;
  }
  const Real y = 1 / w;
  const Real y2 = y * y;
  Real numerator_before = 0;  // α_0
  Real numerator = y;         // α_1
  Real denominator_before = 1;
  Real denominator = 1;
  for (int k = 2; k <= depth + 1; ++k) {
    const Real weight = static_cast<Real>(k - 1) * y2;
    const Real next_numerator = numerator + weight * numerator_before;
    const Real next_denominator = denominator + weight * denominator_before;
    numerator_before = numerator;
    numerator = next_numerator;
    denominator_before = denominator;
    denominator = next_denominator;
  }
  return numerator / denominator;
}

// ln Γ(a) - (a - ½) ln a + a at a = k/2, k = 1..59, from mpmath at 50 digits (from ln Γ, and from Γ
// by factorials: the two agree to 1e-40).
constexpr std::array<long double, 59> remainders_at_half_whole{
    1.07236494292470008707171367567652936L,  1.0L,
    9.73752654256590395676468438754003651e-1L,  9.60279229160082035874151817812735148e-1L,
    9.52101406724609029265440246146679781e-1L,  9.46616458889671080929119029151862306e-1L,
    9.42684696860970237751660015495703511e-1L,  9.39729205308437834891852508173466296e-1L,
    9.37426983737345927011109093888216792e-1L,  9.35583224394493933943524601779211031e-1L,
    9.3407350642659012065384357328782734e-1L,  9.32814662027743489779075463429380548e-1L,
    9.3174899844759296870458039168669151e-1L,  9.30835243150564511875385460523277078e-1L,
    9.30043092962879659106960491602928334e-1L,  9.29349798466644838277808303538152269e-1L,
    9.28737949330831545078720109807622803e-1L,  9.28193995387385474698058373038717776e-1L,
    9.27707233338812127243284783675079788e-1L,  9.27269096638035613036799055065246192e-1L,
    9.26872647768986762327579298896560818e-1L,  9.26512208692624582575301760617212724e-1L,
    9.26183087505993124959875933007163292e-1L,  9.25881373311882271645993889069093003e-1L,
    9.25603780237380424222685917301013365e-1L,  9.25347527392676948848769367488595952e-1L,
    9.25110245467712199427864341203389511e-1L,  9.24889903317431589515954152452087098e-1L,
    9.24684749717682857462355838882706629e-1L,  9.24493266756635543151368426365409925e-1L,
    9.24314132237599576273971456176022555e-1L,  9.24146189124282382221047733263519539e-1L,
    9.23988420536255743825579610651257851e-1L,  9.23839929153107479641046554596585194e-1L,
    9.23699920146387191593884160362147651e-1L,  9.23567686954006770372756949569809963e-1L,
    9.23442599359793427678179461844711346e-1L,  9.23324093453905066048617472754237106e-1L,
    9.2321166313677574914607632017316558e-1L,  9.23104852896669664237792659787835956e-1L,
    9.23003251643548220785462429181900002e-1L,  9.22906487423313601397617373212960455e-1L,
    9.22814222869201209057800482704671611e-1L,  9.22726151273117176358196413474551132e-1L,
    9.22641993180539862852840020746047319e-1L,  9.22561493429355836487710934769520495e-1L,
    9.22484418566546785969720178624550137e-1L,  9.22410554587651508743274851828327169e-1L,
    9.22339704952914224615604567884092128e-1L,  9.2227168884140083465613675552299035e-1L,
    9.22206339610435188763745370151772604e-1L,  9.22143503432727779791513892959433057e-1L,
    9.22083038087737563771823980083228821e-1L,  9.22024811887281518843585977741261619e-1L,
    9.21968702718312281779512131702231258e-1L,  9.21914597188223150606350898962478444e-1L,
    9.21862389860093765015558918368486787e-1L,  9.21811982567025208167882087894684362e-1L,
    9.21763283796184087874005475998253704e-1L,
};

// The Mills-ratio bound (√(z² + 8/π) - z)/2 of the hazard φ(z)/Φ(z) (Sampford 1953), for any z > -8:
// for z > 0 as (8/π)/(2 (√(z² + 8/π) + z)), so that the difference does not cancel. Beyond
// largest_normal_argument, where z² would overflow, √(z² + 8/π) is |z| to rounding.
long double rough_hazard(long double z) {
  const long double root = z < largest_normal_argument ? std::sqrt(z * z + eight_over_pi) : z;
  return z > 0 ? 0.5L * eight_over_pi / (root + z) : 0.5L * (root - z);
}

// Mills' ratio R(w) for 0 <= w < 8 as head + tail (tail at most 1/20 of head) from its Taylor polynomial
// of degree 12 at the nearest node w0 = i/8 of mills_ratio_table.hpp: w - w0 is exact and at most 1/16,
// where the first term left out is below 2^-69 of R; R(w0) enters as high + low, so that the polynomial's
// rounding stays below 0.1 ulp of R.
Sum2 mills_ratio_series(long double w) {
  const long node = std::lrint(w * mills_nodes_per_unit);
  const MillsRatioRow& row = mills_ratio_rows[static_cast<std::size_t>(node)];
  const long double h = w - static_cast<long double>(node) / mills_nodes_per_unit;
  long double polynomial = row.coefficients.back();
  for (std::size_t n = row.coefficients.size() - 1; n-- > 0;) {
    polynomial = polynomial * h + row.coefficients[n];
  }
  return {row.high, row.low + h * polynomial};
}

// Φ(-w) for w >= 0. Below w = 8 as φ(w) R(w) with w² as an exact two-product (its rounding would cost
// as many ulps as w²/2). From 8 on as erfc(w/√2)/2: w/√2 rounds, by up to 2^-65 relative, and the
// logarithmic slope of Φ(-w) is w λ(w), λ = φ/Φ(-·) the hazard, about w² there: so w/√2 is formed as
// x + ε (Dekker's exact product, two_product, and the low part of √½), and
// Φ(-w) = erfc(x)/2 · (1 - √2 ε λ(w)) to first order, λ from the Mills-ratio bound
// R(w) <= 4/(3w + √(w² + 8)) (Sampford 1953), within 0.07 % of it from w = 3: the correction needs a
// few digits.
long double normal_upper_tail(long double w) {
  if (w == 0) {
    return 0.5L;  // what the series below gives, without its cost (δ = 0, the central t, and t = 0)
  }
  if (w >= 0 && w < -continued_fraction_from) {
    // R/√(2π) to about 2^-70 relative, then the one rounding of its product with e^(-w²/2)
    const TwoProduct square = two_product(w, w);
    const Sum2 ratio = mills_ratio_series(w);
    const TwoProduct scaled = two_product(ratio.head, inverse_sqrt_two_pi);
    const long double scaled_rest =
        scaled.low + (ratio.tail * inverse_sqrt_two_pi + ratio.head * inverse_sqrt_two_pi_low);
    const long double density = exponential(-0.5L * square.high);
    return density * scaled.high + density * (scaled_rest - scaled.high * (0.5L * square.low));
  }
  constexpr long double sqrt_two = 1.41421356237309504880168872420969808L;
  const TwoProduct x = two_product(w, sqrt_half);
  const long double erfc = std::erfc(x.high);
  if (!(w >= 0 && w < 1.0e4L)) {
    return 0.5L * erfc;  // beyond, erfc is 0; below 0 (no caller) the slope is small and λ's bound void
  }
  const long double epsilon = x.low + w * sqrt_half_low;
  const long double hazard = 0.25L * (3 * w + std::sqrt(w * w + 8));
  return 0.5L * (erfc - erfc * (sqrt_two * epsilon * hazard));
}

}  // namespace

long double mills_ratio(long double w) {
  if (w >= -continued_fraction_from) {
    return mills_ratio_fraction(w);
  }
  if (w >= 0) {
    const Sum2 ratio = mills_ratio_series(w);
    return ratio.head + ratio.tail;
  }
  // e^(w²/2) with w² as an exact two-product: its rounding would cost as many ulps as w²/2
  const TwoProduct square = two_product(w, w);
  const long double growth = exponential(0.5L * square.high);
  return normal_upper_tail(w) * sqrt_two_pi * (growth + growth * (0.5L * square.low));
}

LogNormalCdf log_normal_cdf(long double head, long double tail, bool want_hazard) {
  if (head < -largest_normal_argument) {
    // ln Φ ≈ -z²/2 below -2^16379: beyond the long double range (hazard ≈ -z)
    return {-std::numeric_limits<long double>::infinity(), 0, -head};
  }
  if (head < continued_fraction_from) {
    const long double ratio = mills_ratio_fraction(-head);
    const long double hazard = 1 / ratio;
    if (std::isinf(head)) {
      return {-std::numeric_limits<long double>::infinity(), 0, std::numeric_limits<long double>::infinity()};
    }
    const TwoProduct square = two_product(head, head);
    const long double rest = (logarithm(ratio) - log_sqrt_two_pi) + (tail * hazard - 0.5L * square.low);
    return {-0.5L * square.high, rest, hazard};
  }
  long double log_cdf = 0;
  long double cdf = 0;
  if (head > 0) {
    const long double complement = normal_upper_tail(head);
    cdf = 1 - complement;
    log_cdf = std::log1p(-complement);
  } else {
    cdf = normal_upper_tail(-head);
    log_cdf = std::log(cdf);
  }
  if (want_hazard) {
    const long double hazard = head > 40 ? 0 : inverse_sqrt_two_pi * exponential(-0.5L * head * head) / cdf;
    return {0, log_cdf + tail * hazard, hazard};
  }
  // The tail is below ulp(head): the hazard it multiplies needs only a few digits, and the
  // Mills-ratio bound (√(z² + 8/π) - z)/2 (Sampford 1953) is within 6 % of it for z <= 0 and
  // below 1 for z > 0, where it only bounds a correction far below ulp(ln Φ) anyway.
  return {0, log_cdf + tail * rough_hazard(head), 0};
}

double rough_log_normal_cdf(double z) {
  constexpr double sqrt_half_double = 0.70710678118654752440;
  constexpr double log_sqrt_two_pi_double = 0.91893853320467274178;
  if (z >= static_cast<double>(continued_fraction_from)) {
    return z > 0 ? std::log1p(-0.5 * std::erfc(z * sqrt_half_double))
                 : std::log(0.5 * std::erfc(-z * sqrt_half_double));
  }
  return -0.5 * z * z - log_sqrt_two_pi_double + std::log(mills_ratio_fraction(-z));
}

ScaledNormalCdf scaled_normal_cdf(long double head, long double tail) {
  if (head < continued_fraction_from && head >= -largest_normal_argument) {
    const long double ratio = mills_ratio_fraction(-head);
    const TwoProduct square = two_product(head, head);
    return {-0.5L * square.high, (tail / ratio - 0.5L * square.low) - log_sqrt_two_pi, ratio};
  }
  if (head < continued_fraction_from) {
    return {-std::numeric_limits<long double>::infinity(), 0, 1};
  }
  const long double cdf = head > 0 ? 1 - normal_upper_tail(head) : normal_upper_tail(-head);
  return {0, 0, tail == 0 ? cdf : cdf * (1 + tail * rough_hazard(head))};
}

Sum2 log_normal_density(long double head, long double tail) {
  const TwoProduct square = two_product(head, head);
  if (std::isinf(square.high)) {
    return {-std::numeric_limits<long double>::infinity(), 0};  // below the long double range
  }
  return {-0.5L * square.high, -(0.5L * square.low + head * tail + log_sqrt_two_pi)};
}

long double log_gamma_stirling_remainder(long double a) {
  if (a < 8) {
    int sign = 0;
    return ::lgammal_r(a, &sign) - (a - 0.5L) * logarithm(a) + a;
  }
  // Σ B_2k / (2k (2k-1) a^(2k-1)), k = 1..terms, as few terms as keep the first one left out below
  // 6.1e-22: 16 from a = 8, down to 3 from a = 372 (the smallest a for each count, rounded up).
  static constexpr std::array<long double, 16> coefficients{
      8.33333333333333333333333333333333333e-2L,  -2.77777777777777777777777777777777778e-3L,
      7.93650793650793650793650793650793651e-4L,  -5.95238095238095238095238095238095238e-4L,
      8.41750841750841750841750841750841751e-4L,  -1.91752691752691752691752691752691753e-3L,
      6.41025641025641025641025641025641026e-3L,  -2.9550653594771241830065359477124183e-2L,
      1.79644372368830573164938490015889397e-1L,  -1.39243221690590111642743221690590112L,
      1.34028640441683919944789510006901311e+1L,  -1.56848284626002017306365132452088974e+2L,
      2.19310333333333333333333333333333333e+3L,  -3.61087712537249893571732652192422307e+4L,
      6.91472268851313067108395250775673468e+5L,  -1.52382215394074161922833649588867805e+7L,
  };
  const long double inverse = 1 / a;
  const long double inverse_square = inverse * inverse;  // (1/a)² rather than 1/a², which overflows
  struct TermsFrom {
    long double a;
    std::size_t terms;
  };
  static constexpr std::array<TermsFrom, 13> fewest_terms{{{372, 3},
                                                           {104, 4},
                                                           {48.1L, 5},
                                                           {29.1L, 6},
                                                           {20.6L, 7},
                                                           {16, 8},
                                                           {13.4L, 9},
                                                           {11.6L, 10},
                                                           {10.5L, 11},
                                                           {9.6L, 12},
                                                           {9.1L, 13},
                                                           {8.6L, 14},
                                                           {8.3L, 15}}};
  std::size_t terms = coefficients.size();
  for (const TermsFrom& from : fewest_terms) {
    if (a >= from.a) {
      terms = from.terms;
      break;
    }
  }
  long double series = 0;
  for (std::size_t k = terms; k-- > 0;) {
    series = series * inverse_square + coefficients[k];
  }
  return log_sqrt_two_pi + series / a;
}

long double log_gamma_stirling_remainder_at_half(long twice_a) {
  if (twice_a >= 1 && twice_a <= static_cast<long>(remainders_at_half_whole.size())) {
    return remainders_at_half_whole[static_cast<std::size_t>(twice_a - 1)];
  }
  return log_gamma_stirling_remainder(0.5L * static_cast<long double>(twice_a));
}

}  // namespace nct::accurate::detail
