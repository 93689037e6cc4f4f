// What the accurate routines promise their caller beyond the numbers: the same bits whatever x87
// precision the caller set (and that precision back afterwards), a text for every status, no
// exceptions, and the logarithm of the density where the density itself underflows.
#include "nct/accurate/noncentral_t.hpp"
#include "accurate_checks.hpp"

#include <fpu_control.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

using nct::accurate::Result;
using nct::accurate::Status;

using Function = Result (*)(long double, long double, long double) noexcept;

// Every public function with arguments it takes: (t, df, delta) or (p, df, delta) or (t, df, p).
struct Call {
  const char* name;
  Function function;
  long double a, b, c;
};

const std::vector<Call>& calls() {
  static const std::vector<Call> list = [] {
    std::vector<Call> result;
    const Function t_df_delta[] = {nct::accurate::lower_tail, nct::accurate::upper_tail, nct::accurate::log_lower_tail,
                                   nct::accurate::log_upper_tail, nct::accurate::density, nct::accurate::log_density};
    const char* names[] = {"lower_tail", "upper_tail", "log_lower_tail", "log_upper_tail", "density", "log_density"};
    for (std::size_t i = 0; i < std::size(t_df_delta); ++i) {
      for (const auto& [t, df, delta] : {std::array{3.0L, 10.0L, 3.0L}, std::array{-60.0L, 40.0L, 3.0L},
                                          std::array{1e300L, 40.0L, 2.0L}, std::array{0.7L, 0.3L, -1.5L},
                                          std::array{25.0L, 1e8L, 20.0L}, std::array{-2.0L, 3.0L, 60.0L}}) {
        result.push_back({names[i], t_df_delta[i], t, df, delta});
      }
    }
    for (const auto& [p, df, delta] : {std::array{0.05L, 10.0L, 1.0L}, std::array{1e-30L, 4.0L, -2.0L},
                                        std::array{0.999L, 0.5L, 3.0L}}) {
      result.push_back({"lower_tail_quantile", nct::accurate::lower_tail_quantile, p, df, delta});
      result.push_back({"upper_tail_quantile", nct::accurate::upper_tail_quantile, p, df, delta});
      result.push_back({"noncentrality", nct::accurate::noncentrality, 1.5L, df, p});
    }
    return result;
  }();
  return list;
}

fpu_control_t control_word() {
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  return word;
}

bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }  // the 80 value bits

TEST(AccurateInterface, CallersDoublePrecisionChangesNoBit) {
  std::vector<Result> full;
  for (const Call& c : calls()) {
    full.push_back(c.function(c.a, c.b, c.c));
  }
  const fpu_control_t callers = control_word();
  const fpu_control_t double_precision = static_cast<fpu_control_t>((callers & ~_FPU_EXTENDED) | _FPU_DOUBLE);
  _FPU_SETCW(double_precision);
  std::vector<Result> under_double;
  std::vector<fpu_control_t> after;
  for (const Call& c : calls()) {
    under_double.push_back(c.function(c.a, c.b, c.c));
    after.push_back(control_word());
  }
  _FPU_SETCW(callers);
  for (std::size_t i = 0; i < calls().size(); ++i) {
    const Call& c = calls()[i];
    EXPECT_EQ(under_double[i].status, full[i].status) << c.name;
    EXPECT_TRUE(same_bits(under_double[i].value, full[i].value))
        << c.name << "(" << static_cast<double>(c.a) << ", " << static_cast<double>(c.b) << ", "
        << static_cast<double>(c.c) << "): " << static_cast<double>(full[i].value) << " became "
        << static_cast<double>(under_double[i].value);
    EXPECT_EQ(after[i], double_precision) << c.name << " left the control word changed";
  }
}

TEST(AccurateInterface, EveryStatusHasItsOwnText) {
  static_assert(!nct::accurate::describe(Status::ok).empty(), "describe is usable at compile time");
  std::set<std::string_view> texts;
  for (const Status status : {Status::ok, Status::invalid_argument, Status::probability_out_of_range,
                              Status::not_reachable, Status::no_accurate_answer}) {
    const std::string_view text = nct::accurate::describe(status);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(texts.insert(text).second) << text;
  }
}

TEST(AccurateInterface, FunctionsAreNoexcept) {
  static_assert(noexcept(nct::accurate::lower_tail(0, 1, 0)));
  static_assert(noexcept(nct::accurate::noncentrality(0, 1, 0.5L)));
  static_assert(noexcept(nct::accurate::describe(Status::ok)));
  static_assert(std::is_same_v<decltype(&nct::accurate::log_density), Function>);
}

// ln f against ln of f where f is a normal number, and where f underflows against the power-law tail:
// for large t, f(t) = df P(T > t) / t (1 + O(1/t²)), exact to long double precision at t = 1e300 and
// 2^9966 = 1e3000.
TEST(AccurateInterface, LogDensity) {
  for (const auto& [t, df, delta] : {std::array{3.0L, 10.0L, 3.0L}, std::array{-60.0L, 40.0L, 3.0L},
                                      std::array{0.7L, 0.3L, -1.5L}, std::array{25.0L, 1e8L, 20.0L},
                                      std::array{1.0L, std::ldexp(1.0L, 16278), 2.0L}}) {  // the normal limit
    const Result f = nct::accurate::density(t, df, delta);
    const Result log_f = nct::accurate::log_density(t, df, delta);
    ASSERT_EQ(log_f.status, Status::ok);
    EXPECT_LE(std::fabs(log_f.value - std::log(f.value)), 1e-17L + 10 * LDBL_EPSILON * std::fabs(log_f.value))
        << static_cast<double>(t);
  }
  for (const auto& [t, df, delta] : {std::array{1e300L, 40.0L, 2.0L}, std::array{std::ldexp(1.0L, 9966), 5.0L, -1.0L}}) {
    const Result log_f = nct::accurate::log_density(t, df, delta);
    ASSERT_EQ(log_f.status, Status::ok);
    EXPECT_EQ(nct::accurate::density(t, df, delta).value, 0);  // underflows
    const long double expected = std::log(df) + nct::accurate::log_upper_tail(t, df, delta).value - std::log(t);
    EXPECT_LE(nct::testing::relative_error(log_f.value, expected), 1e-17L) << static_cast<double>(log_f.value);
  }
  const long double infinity = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(nct::accurate::log_density(infinity, 3, 1).value, -infinity);
  EXPECT_EQ(nct::accurate::log_density(-infinity, 3, 1).status, Status::ok);
  EXPECT_EQ(nct::accurate::log_density(1, 0, 1).status, Status::invalid_argument);
}

}  // namespace
