// The power analysis's behaviour: the design algebra, the statuses where no answer exists, the
// solves against the power they invert, and the intervals' defining tail equations and edges.
// Accuracy against high-precision values is power_reference_test.cpp's concern.
#include "nct/power/power_analysis.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "nct/accurate/noncentral_t.hpp"

namespace {

using nct::power::Alternative;
using nct::power::Design;
using nct::power::Limit;
using nct::power::SecondGroup;
using nct::power::Status;
using nct::power::Study;

constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double not_a_number = std::numeric_limits<long double>::quiet_NaN();

const Study one_sample{Design::one_sample, Alternative::two_sided, {}};

Study with(Design design, Alternative alternative, SecondGroup group = {}) { return {design, alternative, group}; }

long double relative_difference(long double a, long double b) { return std::fabs(a - b) / std::fabs(b); }

// --- design algebra ---

struct ScaleCase {
  std::string name;
  Study study;
  long double n;
  long double n2, df, delta_per_d;
};

class DesignScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DesignScale, GivesSecondGroupDfAndDeltaPerD) {
  const ScaleCase& c = GetParam();
  const auto scale = nct::power::design_scale(c.study, c.n);
  ASSERT_EQ(scale.status, Status::ok);
  EXPECT_EQ(scale.n2, c.n2);
  EXPECT_EQ(scale.df, c.df);
  EXPECT_LE(relative_difference(scale.delta_per_d, c.delta_per_d), 10 * LDBL_EPSILON);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, DesignScale,
    ::testing::Values(
        ScaleCase{"OneSample", one_sample, 20, 20, 19, std::sqrt(20.0L)},
        ScaleCase{"Paired", with(Design::paired, Alternative::less), 7.5L, 7.5L, 6.5L, std::sqrt(7.5L)},
        ScaleCase{"EqualGroups", with(Design::two_sample, Alternative::two_sided), 20, 20, 38, std::sqrt(10.0L)},
        ScaleCase{"RatioGroups", with(Design::two_sample, Alternative::greater, {SecondGroup::Rule::ratio, 2.5L}), 10,
                  25, 33, std::sqrt(250.0L / 35)},
        ScaleCase{"FixedSecondGroup", with(Design::two_sample, Alternative::greater, {SecondGroup::Rule::fixed, 40}),
                  10, 40, 48, std::sqrt(8.0L)},
        ScaleCase{"SmallestTwoSample", with(Design::two_sample, Alternative::greater, {SecondGroup::Rule::fixed, 2}), 1,
                  2, 1, std::sqrt(2.0L / 3)}),
    [](const auto& info) { return info.param.name; });

TEST(DesignScale, RefusesSampleSizesBelowTheDesignsSmallest) {
  const Study two_sample = with(Design::two_sample, Alternative::two_sided);
  for (const auto& [study, n] : std::vector<std::pair<Study, long double>>{
           {one_sample, 1.99L},
           {one_sample, not_a_number},
           {one_sample, infinity},
           {two_sample, 1.4L},  // n2 = n1: n1 + n2 < 3
           {with(Design::two_sample, Alternative::less, {SecondGroup::Rule::ratio, 0.5L}), 1.5L},  // n2 < 1
           {with(Design::two_sample, Alternative::less, {SecondGroup::Rule::ratio, 0}), 10},
           {with(Design::two_sample, Alternative::less, {SecondGroup::Rule::fixed, 0.5L}), 10}}) {
    EXPECT_EQ(nct::power::design_scale(study, n).status, Status::invalid_argument) << static_cast<double>(n);
  }
}

TEST(SmallestSampleSize, IsAllowedAndItsLowerNeighbourIsNot) {
  for (const Study& study :
       {one_sample, with(Design::two_sample, Alternative::two_sided),
        with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::ratio, 2.5L}),
        with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::ratio, 0.1L}),
        with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::ratio, 1.0L / 3}),
        with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::fixed, 1}),
        with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::fixed, 40})}) {
    const auto smallest = nct::power::smallest_sample_size(study);
    ASSERT_EQ(smallest.status, Status::ok);
    EXPECT_EQ(nct::power::design_scale(study, smallest.value).status, Status::ok);
    if (smallest.value > 1) {
      EXPECT_NE(nct::power::design_scale(study, smallest.value - 1).status, Status::ok) << smallest.value;
    }
  }
  EXPECT_EQ(nct::power::smallest_sample_size(one_sample).value, 2);
  EXPECT_EQ(
      nct::power::smallest_sample_size(with(Design::two_sample, Alternative::less, {SecondGroup::Rule::fixed, 0.5L}))
          .status,
      Status::invalid_argument);
}

TEST(CriticalValues, FollowTheAlternative) {
  const auto two_sided = nct::power::critical_values(Alternative::two_sided, 10, 0.05L);
  const auto greater = nct::power::critical_values(Alternative::greater, 10, 0.05L);
  const auto less = nct::power::critical_values(Alternative::less, 10, 0.05L);
  ASSERT_EQ(two_sided.status, Status::ok);
  EXPECT_EQ(two_sided.lower, -two_sided.upper);
  EXPECT_EQ(two_sided.upper, nct::accurate::upper_tail_quantile(0.025L, 10, 0).value);
  EXPECT_EQ(greater.lower, -infinity);
  EXPECT_EQ(greater.upper, nct::accurate::upper_tail_quantile(0.05L, 10, 0).value);
  EXPECT_EQ(less.lower, -greater.upper);
  EXPECT_EQ(less.upper, infinity);
  EXPECT_EQ(nct::power::critical_values(Alternative::greater, 10, 1).status, Status::probability_out_of_range);
  EXPECT_EQ(nct::power::critical_values(Alternative::greater, 0, 0.05L).status, Status::invalid_argument);
}

// --- power ---

TEST(Power, IsAlphaWithoutAnEffect) {
  for (const Alternative alternative : {Alternative::two_sided, Alternative::greater, Alternative::less}) {
    for (const long double alpha : {1e-6L, 0.05L, 0.2L}) {
      const auto power = nct::power::power(with(Design::paired, alternative), 12, 0, alpha);
      ASSERT_EQ(power.status, Status::ok);
      EXPECT_LE(relative_difference(power.value, alpha), 1e-16L) << static_cast<double>(alpha);
    }
  }
}

TEST(Power, TwoSidedCountsBothRejectionRegions) {
  // Far out on the negative side, the two-sided power is the less test's at alpha / 2 plus the
  // greater test's: the second region is tiny but counted.
  const long double d = -0.3L;
  const long double n = 15;
  const auto two_sided = nct::power::power(one_sample, n, d, 0.1L);
  const auto less = nct::power::power(with(Design::one_sample, Alternative::less), n, d, 0.05L);
  const auto greater = nct::power::power(with(Design::one_sample, Alternative::greater), n, d, 0.05L);
  ASSERT_EQ(two_sided.status, Status::ok);
  EXPECT_GT(greater.value, 0);
  EXPECT_LE(relative_difference(two_sided.value, less.value + greater.value), 1e-17L);
}

TEST(Outline, BetaIsTheComplementComputedDirectly) {
  for (const Alternative alternative : {Alternative::two_sided, Alternative::greater, Alternative::less}) {
    for (const long double d : {-1.5L, -0.2L, 0.0L, 0.4L, 2.5L}) {
      const auto test = nct::power::outline(with(Design::two_sample, alternative), 30, d, 0.01L);
      ASSERT_EQ(test.status, Status::ok);
      // Two tails, each computed directly, add up to 1 within a few roundings.
      EXPECT_LE(std::fabs(test.power + test.beta - 1), 8 * LDBL_EPSILON);
      EXPECT_EQ(test.delta, d * std::sqrt(15.0L));
      EXPECT_EQ(test.df, 58);
    }
  }
  // A power within 1e-30 of 1 still has its beta with relative accuracy.
  const auto sure = nct::power::outline(with(Design::one_sample, Alternative::greater), 400, 1, 0.05L);
  ASSERT_EQ(sure.status, Status::ok);
  EXPECT_GT(sure.beta, 0);
  EXPECT_LT(sure.beta, 1e-30L);
  EXPECT_EQ(sure.beta, nct::accurate::lower_tail(sure.critical.upper, 399, 20).value);
}

TEST(Power, RefusesWhatItCannotCompute) {
  EXPECT_EQ(nct::power::power(one_sample, 20, 0.5L, 0).status, Status::probability_out_of_range);
  EXPECT_EQ(nct::power::power(one_sample, 20, 0.5L, 1).status, Status::probability_out_of_range);
  EXPECT_EQ(nct::power::power(one_sample, 20, not_a_number, 0.05L).status, Status::invalid_argument);
  EXPECT_EQ(nct::power::power(one_sample, 1, 0.5L, 0.05L).status, Status::invalid_argument);
  EXPECT_EQ(nct::power::power(one_sample, 1e8L, 20, 0.05L).status, Status::invalid_argument);  // delta 2e5
}

// --- sample size ---

struct SampleSizeCase {
  std::string name;
  Study study;
  long double d, alpha, target;
};

class SampleSize : public ::testing::TestWithParam<SampleSizeCase> {};

TEST_P(SampleSize, IsTheSmallestWholeNReachingTheTarget) {
  const SampleSizeCase& c = GetParam();
  const auto size = nct::power::sample_size(c.study, c.d, c.alpha, c.target);
  ASSERT_EQ(size.status, Status::ok);
  EXPECT_EQ(size.n, std::floor(size.n));
  EXPECT_EQ(size.power, nct::power::power(c.study, size.n, c.d, c.alpha).value);
  EXPECT_GE(size.power, c.target);
  EXPECT_LT(nct::power::power(c.study, size.n - 1, c.d, c.alpha).value, c.target);
  EXPECT_GT(size.exact_n, size.n - 1);
  EXPECT_LE(size.exact_n, size.n);
  EXPECT_LE(relative_difference(nct::power::power(c.study, size.exact_n, c.d, c.alpha).value, c.target), 1e-17L);
  EXPECT_EQ(size.n2, nct::power::design_scale(c.study, size.n).n2);
  EXPECT_FALSE(size.reached_at_smallest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleSize,
    ::testing::Values(
        SampleSizeCase{"MediumEffect", one_sample, 0.5L, 0.05L, 0.8L},
        SampleSizeCase{"LessWithNegativeD", with(Design::paired, Alternative::less), -0.3L, 0.01L, 0.9L},
        SampleSizeCase{"TwoSidedNegativeD", with(Design::two_sample, Alternative::two_sided), -0.8L, 0.05L, 0.95L},
        SampleSizeCase{"Ratio", with(Design::two_sample, Alternative::greater, {SecondGroup::Rule::ratio, 3}), 0.4L,
                       0.025L, 0.8L},
        SampleSizeCase{"FixedSecondGroup",
                       with(Design::two_sample, Alternative::greater, {SecondGroup::Rule::fixed, 100}), 0.5L, 0.05L,
                       0.8L},
        SampleSizeCase{"TinyEffectHugeN", with(Design::one_sample, Alternative::greater), 0.01L, 1e-6L, 0.99L},
        SampleSizeCase{"HugeEffectSmallN", one_sample, 5, 1e-6L, 0.999L}),
    [](const auto& info) { return info.param.name; });

TEST(SampleSize, SaysWhenTheTargetIsReachedAtTheSmallestN) {
  const auto size = nct::power::sample_size(one_sample, 5, 0.05L, 0.4L);  // power 0.42 at n = 2
  ASSERT_EQ(size.status, Status::ok);
  EXPECT_EQ(size.n, 2);
  EXPECT_TRUE(size.reached_at_smallest);
  EXPECT_EQ(size.exact_n, 2);
}

struct NoSampleSizeCase {
  std::string name;
  Study study;
  long double d, alpha, target, max_n;
  Status status;
};

class NoSampleSize : public ::testing::TestWithParam<NoSampleSizeCase> {};

TEST_P(NoSampleSize, SaysWhy) {
  const NoSampleSizeCase& c = GetParam();
  EXPECT_EQ(nct::power::sample_size(c.study, c.d, c.alpha, c.target, c.max_n).status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoSampleSize,
    ::testing::Values(
        NoSampleSizeCase{"NoEffect", one_sample, 0, 0.05L, 0.8L, 1e7L, Status::power_stays_at_alpha},
        NoSampleSizeCase{"EffectAgainstTheAlternative", with(Design::one_sample, Alternative::greater), -0.5L, 0.05L,
                         0.8L, 1e7L, Status::power_stays_at_alpha},
        NoSampleSizeCase{"BeyondTheLargestN", one_sample, 0.001L, 0.05L, 0.8L, 1e4L, Status::beyond_max_sample_size},
        NoSampleSizeCase{"FixedSecondGroupLimit",
                         with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::fixed, 5}), 0.5L, 0.05L,
                         0.9L, 1e5L, Status::beyond_max_sample_size},
        NoSampleSizeCase{"TargetNotAProbability", one_sample, 0.5L, 0.05L, 1, 1e7L, Status::probability_out_of_range},
        NoSampleSizeCase{"LargestNBelowSmallest", one_sample, 0.5L, 0.05L, 0.8L, 1, Status::invalid_argument}),
    [](const auto& info) { return info.param.name; });

// --- effect size and significance level ---

TEST(EffectSize, GivesTheTargetPowerInEveryDesignAndAlternative) {
  for (const Design design : {Design::one_sample, Design::paired, Design::two_sample}) {
    for (const Alternative alternative : {Alternative::two_sided, Alternative::greater, Alternative::less}) {
      for (const long double target : {0.3L, 0.8L, 0.999L}) {
        const Study study = with(design, alternative);
        const auto d = nct::power::effect_size(study, 25, 0.05L, target);
        ASSERT_EQ(d.status, Status::ok);
        EXPECT_EQ(d.value < 0, alternative == Alternative::less);
        EXPECT_LE(relative_difference(nct::power::power(study, 25, d.value, 0.05L).value, target), 1e-17L);
      }
    }
  }
}

TEST(EffectSize, BelowAlpha) {
  // One-sided: the d of the opposite sign; two-sided: none.
  const auto greater = nct::power::effect_size(with(Design::one_sample, Alternative::greater), 10, 0.05L, 0.01L);
  ASSERT_EQ(greater.status, Status::ok);
  EXPECT_LT(greater.value, 0);
  EXPECT_EQ(nct::power::effect_size(one_sample, 10, 0.05L, 0.01L).status, Status::not_reachable);
  // A power that needs |delta| beyond the supported range.
  EXPECT_EQ(nct::power::effect_size(with(Design::one_sample, Alternative::greater), 10, 1e-300L, 1 - 1e-15L).status,
            Status::not_reachable);
}

TEST(SignificanceLevel, GivesTheTargetPower) {
  for (const Alternative alternative : {Alternative::two_sided, Alternative::greater, Alternative::less}) {
    for (const long double target : {1e-5L, 0.5L, 0.9999L}) {
      const Study study = with(Design::two_sample, alternative, {SecondGroup::Rule::ratio, 2});
      const long double d = alternative == Alternative::less ? -0.6L : 0.6L;
      const auto alpha = nct::power::significance_level(study, 20, d, target);
      ASSERT_EQ(alpha.status, Status::ok);
      EXPECT_LE(relative_difference(nct::power::power(study, 20, d, alpha.value).value, target), 1e-16L);
    }
  }
  EXPECT_EQ(nct::power::significance_level(one_sample, 20, 0.5L, 0).status, Status::probability_out_of_range);
}

// --- intervals ---

TEST(NoncentralityInterval, LimitsSolveTheirTailEquations) {
  const long double t = 2.5L;
  const long double df = 20;
  const auto interval = nct::power::noncentrality_interval(Alternative::two_sided, t, df, 0.95L);
  ASSERT_EQ(interval.status, Status::ok);
  EXPECT_EQ(interval.lower.kind, Limit::Kind::finite);
  EXPECT_LE(relative_difference(nct::accurate::upper_tail(t, df, interval.lower.value).value, 0.025L), 1e-17L);
  EXPECT_LE(relative_difference(nct::accurate::lower_tail(t, df, interval.upper.value).value, 0.025L), 1e-17L);
  EXPECT_FALSE(interval.contains_zero);

  const auto bound = nct::power::noncentrality_interval(Alternative::greater, t, df, 0.95L);
  EXPECT_LE(relative_difference(nct::accurate::upper_tail(t, df, bound.lower.value).value, 0.05L), 1e-17L);
  EXPECT_EQ(bound.upper.kind, Limit::Kind::unbounded);
  EXPECT_EQ(bound.upper.value, infinity);
  const auto upper_bound = nct::power::noncentrality_interval(Alternative::less, t, df, 0.95L);
  EXPECT_EQ(upper_bound.lower.value, -infinity);
  EXPECT_TRUE(upper_bound.contains_zero);
}

TEST(NoncentralityInterval, SaysWhereItContainsZero) {
  EXPECT_TRUE(nct::power::noncentrality_interval(Alternative::two_sided, 1, 10, 0.95L).contains_zero);
  EXPECT_TRUE(nct::power::noncentrality_interval(Alternative::two_sided, -2, 10, 0.95L).contains_zero);
  EXPECT_FALSE(nct::power::noncentrality_interval(Alternative::two_sided, -3, 10, 0.95L).contains_zero);
}

TEST(NoncentralityInterval, MarksALimitBeyondTheSupportedRange) {
  // df = 2, t = 1e5: the upper limit is about 1.9e5, the lower about 1.6e4.
  const auto interval = nct::power::noncentrality_interval(Alternative::two_sided, 1e5L, 2, 0.95L);
  ASSERT_EQ(interval.status, Status::ok);
  EXPECT_EQ(interval.lower.kind, Limit::Kind::finite);
  EXPECT_EQ(interval.upper.kind, Limit::Kind::beyond_range);
  EXPECT_EQ(interval.upper.value, nct::power::max_noncentrality);
  const auto below = nct::power::noncentrality_interval(Alternative::two_sided, -1e5L, 2, 0.95L);
  EXPECT_EQ(below.lower.kind, Limit::Kind::beyond_range);
  EXPECT_EQ(below.lower.value, -nct::power::max_noncentrality);
}

TEST(EffectSizeInterval, IsTheDeltaIntervalInUnitsOfD) {
  const Study study = with(Design::two_sample, Alternative::two_sided, {SecondGroup::Rule::ratio, 2});
  const auto interval = nct::power::effect_size_interval(study, 12, 3.1L, 0.9L);
  ASSERT_EQ(interval.status, Status::ok);
  EXPECT_EQ(interval.df, 34);
  EXPECT_LE(relative_difference(interval.delta_per_d, std::sqrt(12.0L * 24 / 36)), 10 * LDBL_EPSILON);
  EXPECT_EQ(interval.d.lower.value, interval.delta.lower.value / interval.delta_per_d);
  EXPECT_EQ(interval.d.upper.value, interval.delta.upper.value / interval.delta_per_d);
  EXPECT_EQ(interval.observed_d, 3.1L / interval.delta_per_d);
  EXPECT_EQ(nct::power::effect_size_interval(study, 12, 3.1L, 1).status, Status::probability_out_of_range);
  EXPECT_EQ(nct::power::effect_size_interval(study, 0.5L, 3.1L, 0.9L).status, Status::invalid_argument);
}

// --- statuses ---

TEST(Status, EveryStatusHasItsOwnText) {
  static_assert(!nct::power::describe(Status::ok).empty(), "describe is usable at compile time");
  std::set<std::string_view> texts;
  for (const Status status : {Status::ok, Status::invalid_argument, Status::probability_out_of_range,
                              Status::not_reachable, Status::beyond_max_sample_size, Status::power_stays_at_alpha,
                              Status::no_accurate_answer}) {
    const std::string_view text = nct::power::describe(status);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(texts.insert(text).second) << text;
  }
}

}  // namespace
