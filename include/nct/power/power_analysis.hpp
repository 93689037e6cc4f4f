// Power analysis for Student's t tests on the accurate noncentral t distribution: power, the sample
// size, effect size or significance level that gives a target power, and confidence intervals for
// the noncentrality and Cohen's d from an observed t. Plain functions of long double, no state, no
// allocation, no exceptions: every answer comes back with a Status saying whether it exists.
//
// Designs (d is the standardized effect size, Cohen's d):
//   one-sample, paired   n observations (pairs); df = n - 1,          delta = d * sqrt(n)
//   two-sample, pooled   n1 and n2;              df = n1 + n2 - 2,     delta = d / sqrt(1/n1 + 1/n2)
// For two samples the second group's size follows the first by a rule: n2 = ratio * n1 (ratio 1 by
// default: equal groups, what "n per group" means), or a fixed n2. Everywhere below, n is n1.
//
// Alternatives and the rejection regions of the statistic T (noncentral t with df and delta):
//   two_sided   T > c or T < -c,  c = the upper alpha/2 point of the central t
//   greater     T > c,            c = the upper alpha point
//   less        T < -c,           c = the upper alpha point
// Power is the probability of the rejection region under delta, each tail computed directly (the
// two-sided power counts both regions), so it keeps its relative accuracy also where it is tiny.
// Sample sizes may be real (df and delta are smooth in n); the whole-n solve answers in whole n1.
//
// Accuracy: powers and interval limits agree with a 40-digit reference within 1e-13 relative
// (tests/data/power_reference.tsv); the solves find their root to full long double precision.
#pragma once

#include <string_view>

namespace nct::power {

// Why a function gave no number. The first four are those of the accurate functions.
enum class Status {
  ok,
  invalid_argument,          // NaN, infinite or negative input, a sample size below the design's
                             // smallest, a rule that gives no second group, delta beyond the
                             // supported range (|delta| <= max_noncentrality)
  probability_out_of_range,  // alpha, power or level outside the open interval (0, 1)
  not_reachable,             // no value within the supported range gives the target
  beyond_max_sample_size,    // the target power is not reached at the largest sample size allowed
  power_stays_at_alpha,      // d is 0 (power = alpha for every n) or points away from the
                             // alternative (power below alpha), so a target power above alpha is
                             // never reached by adding observations
  no_accurate_answer,        // an accurate function found no answer to its full accuracy (an
                             // inverse at extreme arguments)
};

// The meaning of a status in one English sentence, for messages and logs.
constexpr std::string_view describe(Status status) noexcept {
  switch (status) {
    case Status::ok:
      return "the value is the answer";
    case Status::invalid_argument:
      return "an argument is NaN or infinite, a sample size is below the design's smallest, the "
             "second group's rule gives no group, or |delta| exceeds 100000";
    case Status::probability_out_of_range:
      return "alpha, power or level is not strictly between 0 and 1";
    case Status::not_reachable:
      return "no value within the supported range (|delta| <= 100000, alpha down to 1e-4931) gives "
             "the target";
    case Status::beyond_max_sample_size:
      return "the target power is not reached at the largest sample size searched";
    case Status::power_stays_at_alpha:
      return "d is 0 or points away from the alternative: more observations do not raise the power "
             "above alpha";
    case Status::no_accurate_answer:
      return "a noncentral t inverse found no answer to its full accuracy";
  }
  return "unknown status";
}

struct [[nodiscard]] Result {
  long double value;  // meaningful only when status == Status::ok
  Status status;
};

enum class Design { one_sample, paired, two_sample };
enum class Alternative { two_sided, greater, less };

// Their names, as nct-power and the Python module take them ("one-sample", "two-sided", ...).
constexpr std::string_view design_name(Design design) noexcept {
  switch (design) {
    case Design::paired:
      return "paired";
    case Design::two_sample:
      return "two-sample";
    case Design::one_sample:
      break;
  }
  return "one-sample";
}

constexpr std::string_view alternative_name(Alternative alternative) noexcept {
  switch (alternative) {
    case Alternative::greater:
      return "greater";
    case Alternative::less:
      return "less";
    case Alternative::two_sided:
      break;
  }
  return "two-sided";
}

// How the second group's size follows n (= n1); two_sample only.
struct SecondGroup {
  enum class Rule { ratio, fixed };
  Rule rule = Rule::ratio;
  long double value = 1.0L;  // ratio: n2 = value * n1 (value > 0); fixed: n2 = value
};

struct Study {
  Design design = Design::one_sample;
  Alternative alternative = Alternative::two_sided;
  SecondGroup second_group{};  // two_sample only
};

// The largest |delta| the accurate functions accept (the same bound as theirs).
inline constexpr long double max_noncentrality = 1.0e5L;
// The sample size searched up to when none is given.
inline constexpr long double default_max_sample_size = 1.0e7L;

// Smallest sample sizes: one-sample and paired n >= 2; two-sample n1 >= 1, n2 >= 1, n1 + n2 >= 3.
// Real values are accepted wherever a sample size is an input.

// ---------------------------------------------------------------------------------------------
// The design's algebra.

struct DesignScale {
  long double n2;            // two_sample: the second group's size at n; otherwise n
  long double df;            // degrees of freedom of the statistic
  long double delta_per_d;   // delta = d * delta_per_d; an observed d = t / delta_per_d
  Status status;
};
[[nodiscard]] DesignScale design_scale(const Study& study, long double n) noexcept;

// The smallest whole n (n1) the design accepts under the study's second-group rule.
[[nodiscard]] Result smallest_sample_size(const Study& study) noexcept;

// The critical value(s) of T at level alpha on df degrees of freedom: T is rejected when
// T > upper or T < lower. greater: lower = -infinity; less: upper = +infinity; two_sided:
// lower = -upper.
struct CriticalValues {
  long double lower;
  long double upper;
  Status status;
};
[[nodiscard]] CriticalValues critical_values(Alternative alternative, long double df,
                                             long double alpha) noexcept;

// Everything a picture of the test needs: the statistic's df and delta, the critical values, the
// power and beta = 1 - power (each computed directly, neither as one minus the other).
struct TestOutline {
  long double n2;      // as in DesignScale
  long double df;
  long double delta;   // d * delta_per_d
  CriticalValues critical;
  long double power;   // P(T in the rejection region; df, delta)
  long double beta;    // P(T outside it; df, delta)
  Status status;
};
[[nodiscard]] TestOutline outline(const Study& study, long double n, long double d,
                                  long double alpha) noexcept;

// The density of the statistic at t (the accurate noncentral t density; delta = 0 for the null).
[[nodiscard]] Result statistic_density(long double t, long double df, long double delta) noexcept;

// ---------------------------------------------------------------------------------------------
// Power and the solves. Each solves exactly one of n, d, alpha, power from the other three.

// The power at n (real n allowed), effect size d (any sign; |delta| within max_noncentrality) and
// significance level alpha in (0, 1).
[[nodiscard]] Result power(const Study& study, long double n, long double d, long double alpha) noexcept;

struct SampleSize {
  long double n;          // the smallest whole n (n1) whose power reaches the target
  long double n2;         // two_sample: the second group's size at n (ratio * n or the fixed n2)
  long double power;      // the power at n (>= the target)
  long double exact_n;    // the real n at which the power equals the target, in (n - 1, n]; equal
                          // to n when the smallest n allowed already reaches the target
  bool reached_at_smallest;  // the smallest n the design allows already reaches the target
  Status status;
};
// The smallest whole n with power(n) >= target_power, searched up to max_sample_size. The power
// at the answer and at its lower neighbour are both checked (power(n - 1) < target <= power(n)).
// Statuses: power_stays_at_alpha when the target exceeds alpha but the power cannot grow with n
// (d = 0, or d of the sign the alternative does not test); beyond_max_sample_size when the power
// at max_sample_size is still below the target (also when, for a fixed n2, the target is above
// the power's limit as n1 grows without bound).
[[nodiscard]] SampleSize sample_size(const Study& study, long double d, long double alpha,
                                     long double target_power,
                                     long double max_sample_size = default_max_sample_size) noexcept;

// The effect size d whose power at (n, alpha) is target_power. greater: the d with that power
// (negative when the target is below alpha); less: its mirror image (d < 0 for targets above
// alpha); two_sided: the positive d (-d gives the same power), 0 when the target equals alpha, and
// not_reachable for a target below alpha. not_reachable also when |delta| would exceed
// max_noncentrality.
[[nodiscard]] Result effect_size(const Study& study, long double n, long double alpha,
                                 long double target_power) noexcept;

// The significance level alpha at which the power at (n, d) is target_power (power grows with
// alpha from 0 to 1, so every target in (0, 1) has one; not_reachable when it is below the
// smallest long double).
[[nodiscard]] Result significance_level(const Study& study, long double n, long double d,
                                        long double target_power) noexcept;

// ---------------------------------------------------------------------------------------------
// Confidence intervals from an observed t.

// One end of an interval.
struct Limit {
  enum class Kind {
    finite,        // value is the limit
    unbounded,     // the interval is one-sided on this end: value is -infinity or +infinity
    beyond_range,  // the limit lies beyond -max_noncentrality or +max_noncentrality (for d, the
                   // same edge scaled): value is that edge, the interval continues past it
  };
  long double value;
  Kind kind;
};

struct Interval {
  Limit lower;
  Limit upper;
  bool contains_zero;  // lower <= 0 <= upper: the test of delta = 0 with this alternative and
                       // alpha = 1 - level does not reject
  Status status;
};

// The confidence interval for delta from the observed t on df degrees of freedom at confidence
// `level` in (0, 1), matching the test's alternative: two_sided gives [lower, upper] with
// P(T > t; lower) = P(T <= t; upper) = (1 - level) / 2; greater gives the one-sided lower bound
// [lower, +infinity) with P(T > t; lower) = 1 - level; less the upper bound (-infinity, upper] with
// P(T <= t; upper) = 1 - level.
[[nodiscard]] Interval noncentrality_interval(Alternative alternative, long double t, long double df,
                                              long double level) noexcept;

struct EffectSizeInterval {
  long double df;           // of the design at n
  long double delta_per_d;  // d = delta / delta_per_d
  long double observed_d;   // t / delta_per_d
  Interval delta;           // for the noncentrality
  Interval d;               // for Cohen's d: the delta interval divided by delta_per_d
  Status status;
};
// Both intervals for the study's design at n (n2 from the study's rule) from an observed t.
[[nodiscard]] EffectSizeInterval effect_size_interval(const Study& study, long double n, long double t,
                                                      long double level) noexcept;

}  // namespace nct::power
