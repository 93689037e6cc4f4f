// Which method takes a point's lower tail: the one method_for names first, and the one that answers
// where a series declines the point after all (a screen, a tail below its range, cancelling terms, no
// convergence). Each point's tail by that method is the public lower tail, and its upper tail that of
// (-t, df, -delta).
#include "accurate/method_choice.hpp"

#include "nct/accurate/noncentral_t.hpp"

#include "accurate_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

// A failing check names the methods.
namespace nct::accurate::detail {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Method; in the unnamed namespace below it would not be found.
void PrintTo(Method method, std::ostream* out) { *out << method_name(method); }
}  // namespace nct::accurate::detail

namespace {

using nct::accurate::detail::Method;

constexpr long double infinity = std::numeric_limits<long double>::infinity();

// One point and the two methods expected there. They differ where the first declines: at t = 2, df
// = 1100, delta = 40 the Poisson mixture is named but the quadrature answers.
struct MethodCase {
  // Serves as the test's name suffix, so it must be unique in the list and hold only letters,
  // digits and underscores.
  std::string name;
  long double t, df, delta;
  Method first;
  Method answered;
};

class MethodChoiceTest : public testing::TestWithParam<MethodCase> {};

TEST_P(MethodChoiceTest, TriesTheNamedMethodFirstAndAnswersByTheOther) {
  const MethodCase& c = GetParam();
  // Checked apart from the answer, which cannot show what was tried before it: hermite_series
  // answers both points where it is named first and points that poisson_mixture or
  // chi_moment_series gave up.
  EXPECT_EQ(nct::accurate::detail::method_for(c.t, c.df, c.delta), c.first);
  const nct::accurate::detail::LowerTailAnswer answer = nct::accurate::detail::lower_tail_by_method(c.t, c.df, c.delta);
  EXPECT_EQ(answer.method, c.answered);
  // Equality is exact, so the public routine must reach its value by the same method and the same
  // roundings. The cap at 1 allows for a raw sum that rounds to just above 1.
  EXPECT_EQ(std::fmin(1.0L, answer.value.value()), nct::accurate::lower_tail(c.t, c.df, c.delta).value);
  // -T has noncentrality -delta, so P(T > t) at delta is P(T <= -t) at -delta. The row (-3, 5, 8)
  // thus also evaluates the lower tail at (3, 5, -8), whose method is not checked.
  const long double upper = nct::accurate::detail::lower_tail_by_method(-c.t, c.df, -c.delta).value.value();
  EXPECT_EQ(std::fmin(1.0L, upper), nct::accurate::upper_tail(c.t, c.df, c.delta).value);
}

// Neighbouring rows pin the borders between methods, so a moved threshold shows up here: t =
// -1e-35 with delta = 3 goes to the Poisson mixture at df = 3 but to the chi moments at df = 10.
INSTANTIATE_TEST_SUITE_P(
    Points, MethodChoiceTest,
    testing::Values(
        MethodCase{"infinite_t", infinity, 3, 1, Method::limit, Method::limit},
        MethodCase{"t_zero", 0, 3, 1, Method::normal_tail, Method::normal_tail},
        MethodCase{"normal_limit", 1, std::ldexp(1.0L, 16278), 2, Method::normal_tail, Method::normal_tail},
        MethodCase{"ordinary_point", 2, 10, 1, Method::poisson_mixture, Method::poisson_mixture},
        MethodCase{"far_left_tail", -3, 5, 8, Method::hermite_series, Method::hermite_series},
        MethodCase{"far_left_tail_t_small_against_df", -3, 1000, 8, Method::chi_moment_series,
                   Method::chi_moment_series},
        MethodCase{"chi_moment_terms_not_settling", -19.436L, 16713.6L, 1.012L, Method::chi_moment_series,
                   Method::moment_series},
        MethodCase{"far_left_tail_df_below_one", -3, 0.5L, 3, Method::hermite_series, Method::hermite_series},
        MethodCase{"far_left_tail_near_t_zero", -1e-35L, 3, 3, Method::poisson_mixture, Method::poisson_mixture},
        MethodCase{"far_left_tail_near_t_zero_by_the_chi_moments", -1e-35L, 10, 3, Method::chi_moment_series,
                   Method::chi_moment_series},
        MethodCase{"df_below_the_series", 3, 0.01L, 1, Method::gamma_mixture, Method::gamma_mixture},
        MethodCase{"df_above_the_series", 3, 2e12L, 3, Method::quadrature, Method::quadrature},
        MethodCase{"t_beyond_the_series", -1e101L, 10, 3, Method::quadrature, Method::quadrature},
        MethodCase{"tail_below_1e_minus_40", 2, 1100, 40, Method::poisson_mixture, Method::quadrature},
        MethodCase{"large_df_near_the_fraction_switch", -2, 1e5L, -0.5L, Method::poisson_mixture,
                   Method::quadrature},
        MethodCase{"poisson_terms_cancelling", -7.346L, 3.5L, 0.55L, Method::poisson_mixture,
                   Method::hermite_series},
        MethodCase{"chi_moment_beyond_40_orders_where_hermite_is_cheaper", -1, 10, 10.5L,
                   Method::chi_moment_series, Method::hermite_series},
        MethodCase{"chi_moment_beyond_40_orders_where_hermite_starts_far_up", -7.684L, 980.7L, 3.497L,
                   Method::chi_moment_series, Method::chi_moment_series}),
    nct::testing::case_name<MethodCase>);

}  // namespace
