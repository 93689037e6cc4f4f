// Tails, logarithms and density of the accurate routines: anchors computed with mpmath (40 digits,
// quadrature of E Φ(t S - δ) over ln S), closed forms of the central t and the normal limit, and the
// identities between the tails.
#include "nct/accurate/noncentral_t.hpp"
#include "accurate_checks.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using nct::accurate::Result;
using nct::accurate::Status;

using nct::testing::pi;
using nct::testing::relative_error;

// Relative error of ten units in the last place of a long double (closed forms and limits).
constexpr long double ten_ulps = 10 * LDBL_EPSILON;

long double ok_value(const Result& r) {
  EXPECT_EQ(r.status, Status::ok);
  return r.value;
}

// A decimal beyond the double range, as the compiler would read it (such literals stop cppcheck).
long double decimal(const char* text) { return std::strtold(text, nullptr); }

// Φ(x) = erfc(-x/√2)/2
long double normal_cdf(long double x) { return 0.5L * std::erfc(-x / std::sqrt(2.0L)); }

// Both tails and their logarithms, and the density where the row gives one (not NaN).
struct Anchor {
  std::string name;
  long double t, df, delta;
  long double lower, upper, log_lower, log_upper;
  long double density = std::numeric_limits<long double>::quiet_NaN();
};

class AnchorTest : public testing::TestWithParam<Anchor> {};

TEST_P(AnchorTest, WithinAFewUlps) {
  const Anchor& a = GetParam();
  constexpr long double tolerance = 100 * LDBL_EPSILON;
  EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(a.t, a.df, a.delta)), a.lower), tolerance);
  EXPECT_LE(relative_error(ok_value(nct::accurate::upper_tail(a.t, a.df, a.delta)), a.upper), tolerance);
  EXPECT_LE(relative_error(ok_value(nct::accurate::log_lower_tail(a.t, a.df, a.delta)), a.log_lower), tolerance);
  EXPECT_LE(relative_error(ok_value(nct::accurate::log_upper_tail(a.t, a.df, a.delta)), a.log_upper), tolerance);
  if (!std::isnan(a.density)) {
    EXPECT_LE(relative_error(ok_value(nct::accurate::density(a.t, a.df, a.delta)), a.density), tolerance);
  }
}

// Where the other helpers' peers fail (R above |δ| = 37.62, the far left tail, SciPy's far upper
// tail), a tail of 6.5e-4903 near the bottom of the long double range, and huge df.
INSTANTIATE_TEST_SUITE_P(
    Mpmath, AnchorTest,
    testing::Values(
        Anchor{"R_normal_switch", 40, 20, 38, 0.5833415438016479574278853L, 0.4166584561983520425721147L,
               -0.5389824257432007787757598L, -0.8754884426720035389831929L, 0.05876049861399713598930913L},
        Anchor{"far_left_tail", -3, 10, 8, 2.089123782231764059301849e-22L, 0.9999999999999999999997911L,
               -49.92012731075049100913465L, -2.089123782231764059367789e-22L, 6.177475783421659148075378e-22L},
        Anchor{"far_upper_tail_negative_delta", 60, 40, -3, 1.0L, 2.005298965254379062706999e-50L,
               -2.005298965254379062706999e-50L, -114.4334614902069626547115L, 1.327798002890713266582444e-50L},
        Anchor{"near_long_double_underflow", -1, 10, 150, 6.525183316259599226722491e-4903L, 1.0L,
               -11287.69904190254595759697L, -6.525183316259599226722491e-4903L, 6.493638762579392075254995e-4902L},
        Anchor{"df_1e20", 3, 1e20L, 3, 0.4999999999999999999970079L, 0.5000000000000000000029921L,
               -0.6931471805599453094232163L, -0.693147180559945309411248L, 0.3989422804014326779299725L},
        Anchor{"moderate", 1, 10, 1, 0.4902400513954506570610028L, 0.5097599486045493429389972L,
               -0.7128601070326448436059746L, -0.6738153530832979181541702L, 0.379840526188718922985564L},
        Anchor{"df_0_1", 5, 0.1L, 2, 0.2200800120629110942082854L, 0.7799199879370889057917146L,
               -1.513764107554336836978513L, -0.2485639441279780637488153L, 0.01544176766068392618252742L}),
    [](const testing::TestParamInfo<Anchor>& info) { return info.param.name; });

// df below 1 with a large |δ|: Φ(t S - δ) switches within 1/|δ| in ln S, far from the peak of the chi
// density. mpmath (45 digits): the integral over ln S split at the switch and the integral over the
// normal variable, P(T <= t) = Φ(-δ) + ∫ φ(z) Q(df/2, df (z + δ)²/(2t²)) dz over z > -δ (t > 0), agree
// to 1e-45. The rows with t far below 0: the Poisson-mixture series with the regularised incomplete beta
// and P(T <= t) = ∫ φ(z) P(df/2, df (z + δ)²/(2t²)) dz over z < -δ agree to 30 digits.
INSTANTIATE_TEST_SUITE_P(
    SharpSwitch, AnchorTest,
    testing::Values(Anchor{"negative_t_tiny_df", -11.26L, 0.0626L, -143.4L, 0.9999645486215698277936519L,
                               3.545137843017220634812174e-5L, -3.545200684514066777128102e-5L,
                               -10.24734842195726284735353L},
                    Anchor{"large_t_df_below_one", 611.1L, 0.84L, 315.4L, 0.5647627056047030901993892L,
                               0.4352372943952969098006108L, -0.5713496261364033831858206L,
                               -0.8318638922698629649956588L},
                    // t far below 0, df near 1: the switch lies where the chi density of ln S falls
                    // only like e^(df ln S); a maximum search that stopped on that slope lost 4-50 %.
                    Anchor{"far_negative_t_df_1_05", -616364.022957269023323L, 1.05496554159174192036L,
                               -11.6172274201111406025L, 8.33677939443593065878803734946e-6L,
                               0.999991663220605564069341211963L, -11.6948335799107342327940114731L,
                               -8.33681414557440825552712126087e-6L},
                    Anchor{"far_negative_t_df_0_68", -45156557.6707018389716L, 0.684071210202906937969L,
                               -11.0230514555870604682L, 2.32552499241244341813074531548e-5L,
                               0.999976744750075875565818692547L, -10.6689796482324639358099049552L,
                               -2.32555203316412219733439124812e-5L},
                    Anchor{"far_negative_t_region_edge", -2e5L, 1.1L, -9, 1.34026966234060377527194958607e-5L,
                               0.999986597303376593962247280504L, -11.2200546307008828706181212659L,
                               -1.34027864403469543193614024467e-5L}),
    [](const testing::TestParamInfo<Anchor>& info) { return info.param.name; });

// df far below 1 (the integrals over the normal variable with gamma tails, gamma_mixture.hpp), where
// the quadrature over ln S lost the long left tail of ln S: wrong lower tails from df = 0.002 down, tails
// that did not add up at huge t, NaN beyond t = 1e2466. Rows from mpmath (the reference script's two
// methods, or its method B at 40 digits for t = 1e4000); for df below 1e-60 the limits
// P(T <= t) = Φ(-δ) + O(df ln df) for t > 0 and f(t) = (df/t) Φ(δ) (1 + O(df ln df)) for t far above
// √df, exact to far beyond long double precision there.
INSTANTIATE_TEST_SUITE_P(
    TinyDegreesOfFreedom, AnchorTest,
    testing::Values(
        Anchor{"df_0_002_lower_was_wrong", 100, 0.002L, 40, 8.131486555868758921867740e-03L,
               9.918685134441312410781323e-01L, -4.812011523936773191295653L, -8.164727413704375995752322e-03L,
               1.983419772498693632493149e-05L},
        Anchor{"df_1e_5", 3, 1e-5L, 3, 1.408634903170391187997929e-03L, 9.985913650968296088120021e-01L,
               -6.565134197335505622667768L, -1.409627961996708605021173e-03L, 3.328619366727392240147801e-06L},
        Anchor{"df_1e_100_near_normal_limit", 3, 1e-100L, 3, 0.001349898031630094526651815L,
               0.9986501019683699054733482L, -6.607726221510349543276077L, -0.00135080996474819379884111L,
               3.328833673227899684911161e-101L},
        Anchor{"df_1e_60_small_t", 0.5L, 1e-60L, 1, 0.1586552539314570514147675L, 0.8413447460685429485852325L,
               -1.841021645009263505770783L, -0.1727537790234498895264832L, 1.682689492137085897170465e-60L},
        Anchor{"df_6_6e_225_tails_did_not_add_up", 3.99829851455627327821L, 6.58864094551116271135e-225L,
               0.694258470931411935789L, 0.243760064934780073358571L, 0.756239935065219926641429L,
               -1.411570877916549937767754L, -0.2793965787303192875998688L},
        Anchor{"log_lower_was_nan", 2.004e-519L, 4.977e-1030L, 9.816L, 4.804028869101815252465602e-23L,
               0.999999999999999999999952L, -51.39000222527498207231532L, -4.804028869101815252465602e-23L},
        Anchor{"t_1e4000", decimal("1e4000"), 0.01L, 1, 1, 8.214464241008222366470756e-41L,
               -8.214464241008222366470756e-41L, -92.30009228055609726254992L, 8.214464241008222366470756e-4043L}),
    [](const testing::TestParamInfo<Anchor>& info) { return info.param.name; });

TEST(AccurateTails, SmallestPositiveDf) {
  // P(T <= 2) = Φ(-1) to far beyond long double precision
  const long double df = std::numeric_limits<long double>::denorm_min();
  EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(2, df, 1)), 0.1586552539314570514147675L), ten_ulps);
  EXPECT_LE(relative_error(ok_value(nct::accurate::upper_tail(2, df, 1)), 0.8413447460685429485852325L), ten_ulps);
  EXPECT_LE(relative_error(ok_value(nct::accurate::log_lower_tail(-2, df, -1)), -0.1727537790234498895264832L),
            ten_ulps);
  // f(2) = (df/2) Φ(1), below the long double range here; at df = 1e-4900 a normal long double
  EXPECT_EQ(ok_value(nct::accurate::density(2, df, 1)), 0);
  EXPECT_LE(relative_error(ok_value(nct::accurate::density(2, 1e-4900L, 1)), 0.5e-4900L * 0.8413447460685429485852325L),
            ten_ulps);
  // f(0) = φ(1) E S = φ(1) √(π df/2) (mpmath), in closed form below df = 1
  EXPECT_LE(relative_error(ok_value(nct::accurate::density(0, df, 1)), decimal("1.830979223494444723965e-2476")),
            ten_ulps);
  EXPECT_LE(relative_error(ok_value(nct::accurate::log_density(0, df, 1)), -5700.595839334710251992608L), ten_ulps);
}

TEST(AccurateTails, LogOfATailFarBelowTheLongDoubleRange) {
  // P(T <= -2; 1e12, 900) = 6.05e-176676: only its logarithm exists in long double.
  const long double expected = -406809.723553468306688042L;
  EXPECT_LE(relative_error(ok_value(nct::accurate::log_lower_tail(-2, 1e12L, 900)), expected), ten_ulps);
  EXPECT_EQ(ok_value(nct::accurate::lower_tail(-2, 1e12L, 900)), 0);
}

struct Point {
  std::string name;
  long double t, df, delta;
};

const auto points = testing::Values(
    Point{"centre", 0.5L, 5, 0.5L}, Point{"cauchy_far", -1e6L, 1, 2}, Point{"tiny_df", 3, 0.01L, 1},
    Point{"huge_df", 2, 1e300L, 1}, Point{"big_delta", 850, 1e4L, 900}, Point{"negative", -20, 3, -25},
    Point{"tiny_t", 1e-30L, 7, -0.3L}, Point{"both_large", 1e4L, 1e12L, 1e4L},
    Point{"huge_t_small_df", 1e100L, 0.01548L, 0}, Point{"huge_negative_t_delta", -1e100L, 0.01548L, 0.5L},
    Point{"t_beyond_1e2466", -decimal("1e2500"), 0.5L, 0.01L}, Point{"df_0_002", 45.69L, 0.002L, 40});

class IdentityTest : public testing::TestWithParam<Point> {};

TEST_P(IdentityTest, TailsAddToOne) {
  const Point& p = GetParam();
  const long double sum = ok_value(nct::accurate::lower_tail(p.t, p.df, p.delta)) +
                          ok_value(nct::accurate::upper_tail(p.t, p.df, p.delta));
  EXPECT_LE(std::fabs(sum - 1), 1.0e-16L);
}

TEST_P(IdentityTest, ReflectionSwapsTheTails) {
  const Point& p = GetParam();
  const long double lower = ok_value(nct::accurate::lower_tail(p.t, p.df, p.delta));
  const long double reflected = ok_value(nct::accurate::upper_tail(-p.t, p.df, -p.delta));
  EXPECT_EQ(lower, reflected);
  EXPECT_EQ(ok_value(nct::accurate::log_lower_tail(p.t, p.df, p.delta)),
            ok_value(nct::accurate::log_upper_tail(-p.t, p.df, -p.delta)));
}

TEST_P(IdentityTest, MonotoneInTAndInDelta) {
  const Point& p = GetParam();
  const long double step = 1.0e-3L * (std::fabs(p.t) + 1);
  const long double base = ok_value(nct::accurate::log_lower_tail(p.t, p.df, p.delta));
  EXPECT_LT(base, ok_value(nct::accurate::log_lower_tail(p.t + step, p.df, p.delta)));
  EXPECT_GT(base, ok_value(nct::accurate::log_lower_tail(p.t, p.df, p.delta + 1.0e-3L)));
}

TEST_P(IdentityTest, DensityIsTheSlopeOfTheLowerTail) {
  const Point& p = GetParam();
  const long double h = 1.0e-7L * (std::fabs(p.t) + 1);
  const long double slope = (ok_value(nct::accurate::lower_tail(p.t + h, p.df, p.delta)) -
                             ok_value(nct::accurate::lower_tail(p.t - h, p.df, p.delta))) /
                            (2 * h);
  const long double f = ok_value(nct::accurate::density(p.t, p.df, p.delta));
  if (f > 1.0e-300L) {
    EXPECT_LE(relative_error(slope, f), 1.0e-6L);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, IdentityTest, points,
                         [](const testing::TestParamInfo<Point>& info) { return info.param.name; });

class CentralTest : public testing::TestWithParam<long double> {};

TEST_P(CentralTest, CauchyAndTwoDegreesOfFreedom) {
  const long double t = GetParam();
  constexpr long double few_ulps = 40 * LDBL_EPSILON;
  // df = 1: P(T <= t) = 1/2 + atan(t)/π, upper 1/2 - atan(t)/π = atan(1/t)/π for t > 0
  const long double cauchy_lower = t < 0 ? std::atan(-1 / t) / pi : 0.5L + std::atan(t) / pi;
  EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(t, 1, 0)), cauchy_lower), few_ulps);
  EXPECT_LE(relative_error(ok_value(nct::accurate::density(t, 1, 0)), 1 / (pi * (1 + t * t))), few_ulps);
  // df = 2: P(T <= t) = 1/2 + t/(2√(t² + 2)), density (2 + t²)^(-3/2)
  const long double root = std::sqrt(t * t + 2);
  const long double two_lower = t < 0 ? 1 / (root * (root - t)) : 0.5L + t / (2 * root);
  EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(t, 2, 0)), two_lower), few_ulps);
  EXPECT_LE(relative_error(ok_value(nct::accurate::density(t, 2, 0)), 1 / (root * root * root)), few_ulps);
}

INSTANTIATE_TEST_SUITE_P(T, CentralTest, testing::Values(-1e8L, -30.0L, -1.5L, 0.0L, 0.25L, 4.0L, 1e5L),
                         [](const testing::TestParamInfo<long double>& info) { return "case" + std::to_string(info.index); });

TEST(AccurateTails, HugeDfIsTheNormalLimit) {
  for (const long double df : {1e300L, std::numeric_limits<long double>::max(), std::numeric_limits<long double>::infinity()}) {
    EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(1.5L, df, -0.5L)), normal_cdf(2.0L)), ten_ulps);
    EXPECT_LE(relative_error(ok_value(nct::accurate::upper_tail(1.5L, df, -0.5L)), normal_cdf(-2.0L)), ten_ulps);
  }
}

// From df about 1e38 the density's peak in ln S is narrower than the rounding of ln r, and its position
// was once taken as a difference of two such logarithms: the quadrature then centred up to 1e9 widths
// off the peak and gave 0, NaN or infinity for densities of order 1 at about one df in ten from 1e51
// on. At such df the density is φ(t - δ) to within 1e-30 relative (mpmath's npdf and its closed form
// agree to 40 digits); the last point is the fuzzer's finding, met where libm rounds ln r otherwise.
TEST(AccurateTails, DensityAtHugeDfIsTheNormalDensity) {
  struct Point {
    long double t, delta, density;
  };
  const Point normal_densities[] = {
      {-3, 1, 1.338302257648853517740745e-4L},
      {2, -40, decimal("3.574184994211406335460726e-384")},
      {-1e-30L, 9.75L, 9.085534311976664728071262e-22L},
      {0.5L, 0, 0.3520653267642994777746804L},
      {decimal("-3.95630441700170842102e-4739"), 9.75238861286157288077L, 8.876361078212929620463324e-22L},
  };
  for (int tenths = 400; tenths <= 48900; tenths += 30) {  // df from 1.37e40 to 1.37e4890
    const long double df = 1.37L * std::pow(10.0L, tenths / 10.0L);
    for (const Point& p : normal_densities) {
      const long double f = ok_value(nct::accurate::density(p.t, df, p.delta));
      ASSERT_LE(relative_error(f, p.density), ten_ulps)
          << static_cast<double>(p.t) << ' ' << static_cast<double>(df) << ' ' << static_cast<double>(p.delta);
      ASSERT_LE(std::fabs(ok_value(nct::accurate::log_density(p.t, df, p.delta)) - std::log(p.density)),
                ten_ulps * std::fabs(std::log(p.density)));
    }
  }
}

// Below df = 1 a |t| far below √df/(1 + |δ|) leaves f at f(0) = φ(δ) E S (its Taylor terms are below
// 2^-66); the gamma mixture, whose y = a w²/t² leaves the range there, once carried ulps of ln t into
// f (4.7e-16 at t = 3e-4944). References: φ(δ) E S with E S in closed form and by mpmath's quadrature of
// the chi density, agreeing to 40 digits.
TEST(AccurateTails, DensityAtSubnormalTBelowDfOne) {
  struct Point {
    long double t, df, delta, density;
  };
  const Point densities_at_zero[] = {
      {decimal("3e-4944"), 0.001953125L, 40, decimal("8.093981964899613969416397e-350")},
      {decimal("-8e-4935"), 0.4375L, -0.5L, 0.2288254124117189139102282L},
  };
  for (const Point& p : densities_at_zero) {
    EXPECT_LE(relative_error(ok_value(nct::accurate::density(p.t, p.df, p.delta)), p.density), ten_ulps);
    EXPECT_LE(std::fabs(ok_value(nct::accurate::log_density(p.t, p.df, p.delta)) - std::log(p.density)),
              ten_ulps * std::fabs(std::log(p.density)));
  }
}

// Huge df with |t| beyond √df (or t² far above df's reach): the tails and the density underflow, and
// their logarithms, of order df ln(t²/df) (or t²/2), beyond 2^64, are set by the integrand's peak
// (for df above about 1e38 narrower than the spacing of long doubles there). The integrals once
// overflowed or returned +infinity or NaN and took 10 to 40 ms. References from
// scripts/huge-df-reference.py: quadratures over ln S (A) and over the normal variable (B), agreeing
// to 25 digits (df = 4e21; A alone at 800 digits for df = 4.7e752, agreeing with C); for df = 8.1e3423
// and 7e4893 the central t's closed form (C; δ = 0.01 moves these logs by less than an ulp), which the
// peak term of A at 3,500 digits meets to 21 digits for 8.1e3423; for df = 1e1000 the normal limit
// ln φ(t - δ).
struct LogAnchor {
  std::string name;
  long double t, df, delta;
  long double log_far_tail;  // of the tail beyond t, the lower one for t < 0
  long double log_density;
};

class HugeDfTest : public testing::TestWithParam<LogAnchor> {};

TEST_P(HugeDfTest, LogsOfUnderflowingValuesWithinAnUlp) {
  const LogAnchor& a = GetParam();
  constexpr long double tolerance = 2 * std::numeric_limits<long double>::epsilon();
  const Result log_tail = a.t < 0 ? nct::accurate::log_lower_tail(a.t, a.df, a.delta)
                                  : nct::accurate::log_upper_tail(a.t, a.df, a.delta);
  if (!std::isnan(a.log_far_tail)) {
    EXPECT_LE(relative_error(ok_value(log_tail), a.log_far_tail), tolerance);
  }
  EXPECT_LE(relative_error(ok_value(nct::accurate::log_density(a.t, a.df, a.delta)), a.log_density), tolerance);
  EXPECT_EQ(ok_value(nct::accurate::density(a.t, a.df, a.delta)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Laplace, HugeDfTest,
    testing::Values(LogAnchor{"t_1e2500_df_8_1e3423", decimal("1e2500"), decimal("8.1e3423"), 0.01L,
                              decimal("-1.469779355173922318463e3427"), decimal("-1.469779355173922318463e3427")},
                    LogAnchor{"t_minus_1e2500_df_8_1e3423", decimal("-1e2500"), decimal("8.1e3423"), 0.01L,
                              decimal("-1.469779355173922318463e3427"), decimal("-1.469779355173922318463e3427")},
                    LogAnchor{"t_minus_9e4336_df_4_7e752", decimal("-8.97355004602779290795e4336"),
                              decimal("4.68526491001208996498e752"), 0.448105906410456885156L,
                              decimal("-4.272801848386102995664e756"), decimal("-4.272801848386102995664e756")},
                    // just below the normal limit: the peak's derivatives once overflowed (λ + z lost)
                    LogAnchor{"t_1e2500_df_7e4893", decimal("9.99999999999999999977e2499"),
                              decimal("6.99282582297586146687e4893"), 0.0100000476837158203138L,
                              decimal("-8.54634222516969410845711e4895"), decimal("-8.54634222516969410845711e4895")},
                    LogAnchor{"t_minus_2e2197_df_4e21", decimal("-2.13005000494804363015e2197"),
                              4.0656937140710646528e21L, 9.75238861286157288077L,
                              -2.046937396423817851639171e25L, -2.046937396423817851639672e25L},
                    LogAnchor{"t_1e300_df_1e1000", 1e300L, decimal("1e1000"), 2.556L,
                              std::numeric_limits<long double>::quiet_NaN(), decimal("-5.00000000000000000009e599")}),
    [](const testing::TestParamInfo<LogAnchor>& info) { return info.param.name; });

// A delta far below 1 in the far left tail is the central t's tail to within its effect (below an ulp
// here): the Hermite series once lost the scale of y = delta sqrt(x) there (1.7e-73 for 1.5e-50 at
// delta = 1e-80). Reference: the central t's tail I_(df/(df+t²))(df/2, 1/2)/2 (mpmath, 40 digits); the
// quadrature that takes these points is within 1.8e-18 of it.
TEST(AccurateTails, TinyDeltaInTheFarLeftTail) {
  const long double central = 1.5381006586856886258e-50L;
  for (const long double delta : {1e-29L, 1e-80L, 1.83360386755484720379e-2466L}) {
    EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(-73786976177800347648.0L, 2.5L, delta)), central),
              40 * std::numeric_limits<long double>::epsilon())
        << static_cast<double>(delta);
  }
}

TEST(AccurateTails, InfiniteTAndZeroT) {
  EXPECT_EQ(ok_value(nct::accurate::lower_tail(std::numeric_limits<long double>::infinity(), 3, 1)), 1);
  EXPECT_EQ(ok_value(nct::accurate::upper_tail(std::numeric_limits<long double>::infinity(), 3, 1)), 0);
  EXPECT_EQ(ok_value(nct::accurate::log_lower_tail(-std::numeric_limits<long double>::infinity(), 3, 1)),
            -std::numeric_limits<long double>::infinity());
  EXPECT_EQ(ok_value(nct::accurate::density(std::numeric_limits<long double>::infinity(), 3, 1)), 0);
  EXPECT_LE(relative_error(ok_value(nct::accurate::lower_tail(0, 3, 1)), normal_cdf(-1)), ten_ulps);
}

TEST(AccurateTails, InvalidArguments) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  for (const Result r : {nct::accurate::lower_tail(1, 0, 1), nct::accurate::upper_tail(1, -2, 1),
                         nct::accurate::log_lower_tail(nan, 3, 1), nct::accurate::log_upper_tail(1, nan, 1),
                         nct::accurate::density(1, 3, nan), nct::accurate::lower_tail(1, 3, 2e5L)}) {
    EXPECT_EQ(r.status, Status::invalid_argument);
  }
}

}  // namespace
