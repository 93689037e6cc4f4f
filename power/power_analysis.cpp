// Power analysis on the accurate noncentral t functions (nct/accurate/noncentral_t.hpp).
//
// Power: the probability of the rejection region under the noncentral t with the design's df and
// delta = d * delta_per_d, each region's tail computed directly; beta likewise, from the tails that
// keep it accurate where it is small. The solves bracket their root by steps that double and then
// run Brent's method (power/root_finding.hpp) to full precision on a function that is monotone:
//   n      power(n) - target, power increasing in n when d points the way the test looks;
//   d      power(delta) - target, in delta, with the critical value fixed by n and alpha;
//   alpha  power(alpha) - target, in u = ln alpha (alpha from 1e-4900 to 1 - 1e-19);
//   limits ln P(T > t; delta) - ln p and ln p - ln P(T <= t; delta), both increasing in delta
//          (Lehmann & Romano, Testing Statistical Hypotheses, 3rd ed., sec. 3.5: the noncentral t
//          family has monotone likelihood ratio, so its tails are monotone in delta).
// The smallest whole n is then checked directly: power(n) >= target > power(n - 1).
#include "nct/power/power_analysis.hpp"

#include <cmath>
#include <limits>

#include "nct/accurate/noncentral_t.hpp"
#include "power/root_finding.hpp"

namespace nct::power {
namespace {

constexpr long double infinity = std::numeric_limits<long double>::infinity();
constexpr long double not_a_number = std::numeric_limits<long double>::quiet_NaN();
// ln of the smallest alpha searched (about 1e-4931, near the least normal long double) and the
// largest u = ln alpha below 0 searched (alpha = 1 - 1e-19).
constexpr long double lowest_log_alpha = -11355.0L;
constexpr long double highest_log_alpha = -1.0e-19L;
// Interval limits near delta = 0 are found to this absolute accuracy (relative accuracy elsewhere).
constexpr long double limit_absolute_tolerance = 1.0e-24L;

static_assert(max_noncentrality == accurate::max_noncentrality);

Status status_of(accurate::Status status) {
  switch (status) {
    case accurate::Status::ok:
      return Status::ok;
    case accurate::Status::probability_out_of_range:
      return Status::probability_out_of_range;
    case accurate::Status::not_reachable:
      return Status::not_reachable;
    case accurate::Status::no_accurate_answer:
      return Status::no_accurate_answer;
    case accurate::Status::invalid_argument:
      break;
  }
  return Status::invalid_argument;
}

bool is_open_probability(long double p) { return p > 0 && p < 1; }  // false for NaN

bool is_alternative(Alternative alternative) {
  return alternative == Alternative::two_sided || alternative == Alternative::greater ||
         alternative == Alternative::less;
}

// Remembers the first failure of the accurate functions inside a search and gives NaN for it.
class Evaluator {
 public:
  long double value(accurate::Result result) {
    if (result.status != accurate::Status::ok) {
      if (failure_ == Status::ok) {
        failure_ = status_of(result.status);
      }
      return not_a_number;
    }
    return result.value;
  }
  void fail(Status status) {
    if (failure_ == Status::ok) {
      failure_ = status;
    }
  }
  Status failure() const { return failure_; }

 private:
  Status failure_ = Status::ok;
};

struct RejectionProbabilities {
  long double power;
  long double beta;
};

// The probabilities of T inside and outside the rejection region of `critical` (beta only when
// asked, NaN otherwise).
RejectionProbabilities rejection_probabilities(Alternative alternative, const CriticalValues& critical,
                                               long double df, long double delta, bool with_beta,
                                               Evaluator& evaluator) {
  const long double c_upper = critical.upper;
  const long double c_lower = critical.lower;
  switch (alternative) {
    case Alternative::greater:
      return {evaluator.value(accurate::upper_tail(c_upper, df, delta)),
              with_beta ? evaluator.value(accurate::lower_tail(c_upper, df, delta)) : not_a_number};
    case Alternative::less:
      return {evaluator.value(accurate::lower_tail(c_lower, df, delta)),
              with_beta ? evaluator.value(accurate::upper_tail(c_lower, df, delta)) : not_a_number};
    case Alternative::two_sided:
      break;
  }
  const long double both_regions = evaluator.value(accurate::upper_tail(c_upper, df, delta)) +
                                   evaluator.value(accurate::lower_tail(c_lower, df, delta));
  if (!with_beta) {
    return {both_regions, not_a_number};
  }
  // P(c_lower < T <= c_upper) as the difference of the two tails on the side where both are small
  // or far apart (delta >= 0: the lower tails), so that beta keeps its digits where it is tiny.
  const long double beta =
      delta >= 0 ? evaluator.value(accurate::lower_tail(c_upper, df, delta)) -
                       evaluator.value(accurate::lower_tail(c_lower, df, delta))
                 : evaluator.value(accurate::upper_tail(c_lower, df, delta)) -
                       evaluator.value(accurate::upper_tail(c_upper, df, delta));
  return {both_regions, beta};
}

// The power as a function of delta with df and the critical values fixed.
long double power_at_delta(Alternative alternative, const CriticalValues& critical, long double df,
                           long double delta, Evaluator& evaluator) {
  return rejection_probabilities(alternative, critical, df, delta, false, evaluator).power;
}

// The outline of the test; beta (NaN otherwise) only when asked, for it costs a tail or two more.
TestOutline test_outline(const Study& study, long double n, long double d, long double alpha, bool with_beta) {
  TestOutline test{not_a_number, not_a_number, not_a_number,
                   {not_a_number, not_a_number, Status::invalid_argument},
                   not_a_number, not_a_number, Status::invalid_argument};
  const DesignScale scale = design_scale(study, n);
  if (scale.status != Status::ok || !std::isfinite(d) || !is_alternative(study.alternative)) {
    return test;
  }
  test.n2 = scale.n2;
  test.df = scale.df;
  test.delta = d * scale.delta_per_d;
  if (!(std::fabs(test.delta) <= max_noncentrality)) {
    return test;
  }
  test.critical = critical_values(study.alternative, scale.df, alpha);
  if (test.critical.status != Status::ok) {
    test.status = test.critical.status;
    return test;
  }
  Evaluator evaluator;
  const RejectionProbabilities probabilities =
      rejection_probabilities(study.alternative, test.critical, test.df, test.delta, with_beta, evaluator);
  if (evaluator.failure() != Status::ok) {
    test.status = evaluator.failure();
    return test;
  }
  test.power = probabilities.power;
  test.beta = probabilities.beta;
  test.status = Status::ok;
  return test;
}

// The power at (n, d, alpha) inside a search: NaN (with the failure remembered) when it does not exist.
long double power_in_search(const Study& study, long double n, long double d, long double alpha,
                            Evaluator& evaluator) {
  const TestOutline test = test_outline(study, n, d, alpha, false);
  if (test.status != Status::ok) {
    evaluator.fail(test.status);
    return not_a_number;
  }
  return test.power;
}

// Whether the power grows without bound towards 1 as n grows.
bool power_grows_with_n(Alternative alternative, long double d) {
  switch (alternative) {
    case Alternative::greater:
      return d > 0;
    case Alternative::less:
      return d < 0;
    case Alternative::two_sided:
      break;
  }
  return d != 0;
}

bool second_group_allows(long double n1, long double n2) { return n1 >= 1 && n2 >= 1 && n1 + n2 >= 3; }

long double second_group_size(const SecondGroup& group, long double n1) {
  return group.rule == SecondGroup::Rule::ratio ? group.value * n1 : group.value;
}

bool is_second_group_rule(const SecondGroup& group) {
  return (group.rule == SecondGroup::Rule::ratio || group.rule == SecondGroup::Rule::fixed) &&
         std::isfinite(group.value) && group.value > 0;
}

// The n at which the normal approximation to the power reaches the target: |d| delta_per_d(n) =
// z(alpha') + z(power), alpha' = alpha / 2 for two-sided tests (the other region neglected); the
// normal quantiles from the central t at a very large df. Only a starting point of the search: any
// value in [smallest, largest] will do; smallest where the approximation fails.
long double normal_approximation_n(const Study& study, long double d, long double alpha, long double target,
                                   long double smallest, long double largest) {
  constexpr long double normal_df = 1.0e12L;
  const accurate::Result z_alpha = accurate::upper_tail_quantile(
      study.alternative == Alternative::two_sided ? alpha / 2 : alpha, normal_df, 0);
  const accurate::Result z_power = accurate::upper_tail_quantile(1 - target, normal_df, 0);
  if (z_alpha.status != accurate::Status::ok || z_power.status != accurate::Status::ok) {
    return smallest;
  }
  const long double needed = (z_alpha.value + z_power.value) / std::fabs(d);  // delta_per_d wanted
  const auto reaches = [&](long double n) { return design_scale(study, n).delta_per_d >= needed; };
  if (reaches(smallest)) {
    return smallest;
  }
  if (!reaches(largest)) {
    return largest;
  }
  long double low = smallest;
  long double high = largest;
  while (high - low > 0.5L) {  // delta_per_d grows with n and costs no tail: bisect
    const long double middle = (low + high) / 2;
    (reaches(middle) ? high : low) = middle;
  }
  return high;
}

}  // namespace

DesignScale design_scale(const Study& study, long double n) noexcept {
  DesignScale scale{not_a_number, not_a_number, not_a_number, Status::invalid_argument};
  if (!std::isfinite(n)) {
    return scale;
  }
  switch (study.design) {
    case Design::one_sample:
    case Design::paired:
      if (n >= 2) {
        scale = {n, n - 1, std::sqrt(n), Status::ok};
      }
      return scale;
    case Design::two_sample:
      break;
    default:
      return scale;
  }
  if (!is_second_group_rule(study.second_group)) {
    return scale;
  }
  const long double n2 = second_group_size(study.second_group, n);
  if (second_group_allows(n, n2) && std::isfinite(n2)) {
    scale = {n2, n + n2 - 2, std::sqrt(n * n2 / (n + n2)), Status::ok};
  }
  return scale;
}

Result smallest_sample_size(const Study& study) noexcept {
  if (study.design == Design::one_sample || study.design == Design::paired) {
    return {2, Status::ok};
  }
  if (study.design != Design::two_sample || !is_second_group_rule(study.second_group)) {
    return {not_a_number, Status::invalid_argument};
  }
  // n1 >= 1, n2 >= 1, n1 + n2 >= 3 with n2 = value (fixed) or value * n1 (ratio): start just below
  // the bound these give and step up with the very test design_scale makes, so rounding cannot
  // part the two.
  const long double value = study.second_group.value;
  long double n = 1;
  if (study.second_group.rule == SecondGroup::Rule::ratio) {
    n = std::fmax(n, std::floor(std::fmax(1 / value, 3 / (1 + value))) - 1);
  } else {
    if (value < 1) {
      return {not_a_number, Status::invalid_argument};
    }
    n = std::fmax(n, std::floor(3 - value) - 1);
  }
  while (!second_group_allows(n, second_group_size(study.second_group, n))) {
    n += 1;
  }
  return {n, Status::ok};
}

CriticalValues critical_values(Alternative alternative, long double df, long double alpha) noexcept {
  CriticalValues critical{not_a_number, not_a_number, Status::invalid_argument};
  if (!is_alternative(alternative) || !(df > 0)) {
    return critical;
  }
  if (!is_open_probability(alpha)) {
    critical.status = Status::probability_out_of_range;
    return critical;
  }
  const long double tail = alternative == Alternative::two_sided ? alpha / 2 : alpha;
  const accurate::Result c = accurate::upper_tail_quantile(tail, df, 0);
  if (c.status != accurate::Status::ok) {
    critical.status = status_of(c.status);
    return critical;
  }
  // The central t is symmetric: the lower point is exactly the upper one's negative.
  critical.lower = -c.value;
  critical.upper = c.value;
  if (alternative == Alternative::greater) {
    critical.lower = -infinity;
  } else if (alternative == Alternative::less) {
    critical.upper = infinity;
  }
  critical.status = Status::ok;
  return critical;
}

TestOutline outline(const Study& study, long double n, long double d, long double alpha) noexcept {
  return test_outline(study, n, d, alpha, true);
}

Result statistic_density(long double t, long double df, long double delta) noexcept {
  const accurate::Result density = accurate::density(t, df, delta);
  return {density.value, status_of(density.status)};
}

Result power(const Study& study, long double n, long double d, long double alpha) noexcept {
  const TestOutline test = test_outline(study, n, d, alpha, false);
  return {test.power, test.status};
}

SampleSize sample_size(const Study& study, long double d, long double alpha, long double target_power,
                       long double max_sample_size) noexcept {
  SampleSize answer{not_a_number, not_a_number, not_a_number, not_a_number, false, Status::invalid_argument};
  const Result smallest = smallest_sample_size(study);
  if (smallest.status != Status::ok || !std::isfinite(d) || !is_alternative(study.alternative) ||
      !std::isfinite(max_sample_size) || !(max_sample_size >= smallest.value)) {
    answer.status = smallest.status == Status::ok ? Status::invalid_argument : smallest.status;
    return answer;
  }
  if (!is_open_probability(alpha) || !is_open_probability(target_power)) {
    answer.status = Status::probability_out_of_range;
    return answer;
  }
  Evaluator evaluator;
  const auto shortfall = [&](long double n) { return power_in_search(study, n, d, alpha, evaluator) - target_power; };
  const auto finish = [&](long double n, long double power_at_n, long double exact_n, bool at_smallest) {
    answer = {n, design_scale(study, n).n2, power_at_n, exact_n, at_smallest, Status::ok};
    return answer;
  };

  long double low = smallest.value;
  long double f_low = shortfall(low);
  if (evaluator.failure() != Status::ok) {
    answer.status = evaluator.failure();
    return answer;
  }
  if (f_low >= 0) {
    return finish(low, f_low + target_power, low, true);
  }
  if (!power_grows_with_n(study.alternative, d)) {
    answer.status = Status::power_stays_at_alpha;
    return answer;
  }
  // Bracket the real n: from the normal approximation's n, by steps growing by a quarter each time
  // upwards (or back towards the smallest n), then solve it.
  long double high = max_sample_size;
  long double f_high = 0;
  bool high_known = false;
  const long double guess = normal_approximation_n(study, d, alpha, target_power, low, max_sample_size);
  if (guess > low) {
    const long double f_guess = shortfall(guess);
    if (f_guess < 0) {
      low = guess;
      f_low = f_guess;
    } else {
      high = guess;
      f_high = f_guess;
      high_known = true;
    }
  }
  for (long double factor = 1.25L; !high_known || evaluator.failure() != Status::ok; factor *= 1.25L) {
    if (evaluator.failure() != Status::ok) {
      answer.status = evaluator.failure();
      return answer;
    }
    if (low >= max_sample_size) {
      answer.status = Status::beyond_max_sample_size;
      return answer;
    }
    const long double next = std::fmin(low * factor, max_sample_size);
    const long double f_next = shortfall(next);
    if (f_next < 0) {
      low = next;
      f_low = f_next;
    } else {
      high = next;
      f_high = f_next;
      high_known = true;
    }
  }
  for (long double factor = 1.25L; high == guess && low < guess / factor && evaluator.failure() == Status::ok;
       factor *= 1.25L) {
    const long double next = guess / factor;
    const long double f_next = shortfall(next);
    if (f_next < 0) {
      low = next;
      f_low = f_next;
      break;
    }
    high = next;
    f_high = f_next;
  }
  if (evaluator.failure() != Status::ok) {
    answer.status = evaluator.failure();
    return answer;
  }
  const long double exact = bracketed_root(shortfall, low, high, f_low, f_high, 0);
  if (std::isnan(exact)) {
    answer.status = evaluator.failure();
    return answer;
  }
  // The whole n, checked against its neighbour: power(n) >= target > power(n - 1).
  long double n = std::fmax(std::ceil(exact), smallest.value);
  long double f_n = shortfall(n);
  while (f_n < 0 && n < max_sample_size) {
    n += 1;
    f_n = shortfall(n);
  }
  while (n > smallest.value) {
    const long double f_below = shortfall(n - 1);
    if (!(f_below >= 0)) {
      break;
    }
    n -= 1;
    f_n = f_below;
  }
  if (evaluator.failure() != Status::ok) {
    answer.status = evaluator.failure();
    return answer;
  }
  if (f_n < 0) {
    answer.status = Status::beyond_max_sample_size;
    return answer;
  }
  // The real root lies in (n - 1, n]; rounding of a root within an ulp of a whole number may put it
  // on the other side, where the whole-n check has the last word.
  return finish(n, f_n + target_power, std::fmin(std::fmax(exact, std::nextafter(n - 1, n)), n),
                n == smallest.value);
}

Result effect_size(const Study& study, long double n, long double alpha, long double target_power) noexcept {
  const DesignScale scale = design_scale(study, n);
  if (scale.status != Status::ok || !is_alternative(study.alternative)) {
    return {not_a_number, Status::invalid_argument};
  }
  if (!is_open_probability(alpha) || !is_open_probability(target_power)) {
    return {not_a_number, Status::probability_out_of_range};
  }
  const CriticalValues critical = critical_values(study.alternative, scale.df, alpha);
  if (critical.status != Status::ok) {
    return {not_a_number, critical.status};
  }
  // Power as an increasing function of delta: the greater test's (the less test's is its mirror
  // image, P(T < -c; -delta) = P(T > c; delta)); the two-sided test's for delta >= 0.
  const bool two_sided = study.alternative == Alternative::two_sided;
  const Alternative increasing = two_sided ? Alternative::two_sided : Alternative::greater;
  const long double c = study.alternative == Alternative::less ? -critical.lower : critical.upper;
  const CriticalValues rising{two_sided ? -c : -infinity, c, Status::ok};
  Evaluator evaluator;
  const auto shortfall = [&](long double delta) {
    return power_at_delta(increasing, rising, scale.df, delta, evaluator) - target_power;
  };
  const long double f_zero = shortfall(0);
  if (std::isnan(f_zero)) {
    return {not_a_number, evaluator.failure()};
  }
  long double delta = 0;
  if (two_sided && target_power < alpha) {
    return {not_a_number, Status::not_reachable};
  }
  if (f_zero < 0 || (f_zero > 0 && !two_sided)) {
    // Bracket by steps that double away from 0, up to the supported edge.
    const long double direction = f_zero < 0 ? 1 : -1;
    long double near = 0;
    long double f_near = f_zero;
    long double far = 0;
    long double f_far = f_zero;
    long double step = 1;
    while ((f_far < 0) == (f_zero < 0) && f_far != 0) {
      if (std::fabs(far) >= max_noncentrality) {
        return {not_a_number, Status::not_reachable};
      }
      near = far;
      f_near = f_far;
      far = direction * std::fmin(step, max_noncentrality);
      step *= 2;
      f_far = shortfall(far);
      if (std::isnan(f_far)) {
        return {not_a_number, evaluator.failure()};
      }
    }
    delta = bracketed_root(shortfall, near, far, f_near, f_far, 0);
    if (std::isnan(delta)) {
      return {not_a_number, evaluator.failure()};
    }
  }
  const long double d = delta / scale.delta_per_d;
  return {study.alternative == Alternative::less ? -d : d, Status::ok};
}

Result significance_level(const Study& study, long double n, long double d, long double target_power) noexcept {
  const DesignScale scale = design_scale(study, n);
  if (scale.status != Status::ok || !std::isfinite(d) || !is_alternative(study.alternative) ||
      !(std::fabs(d * scale.delta_per_d) <= max_noncentrality)) {
    return {not_a_number, Status::invalid_argument};
  }
  if (!is_open_probability(target_power)) {
    return {not_a_number, Status::probability_out_of_range};
  }
  const long double delta = d * scale.delta_per_d;
  Evaluator evaluator;
  // The power grows with alpha from 0 to 1: solve in u = ln alpha.
  const auto shortfall = [&](long double log_alpha) {
    const CriticalValues critical = critical_values(study.alternative, scale.df, std::exp(log_alpha));
    if (critical.status != Status::ok) {
      evaluator.fail(critical.status);
      return not_a_number;
    }
    return power_at_delta(study.alternative, critical, scale.df, delta, evaluator) - target_power;
  };
  long double low = -1;
  long double f_low = shortfall(low);
  long double high = low;
  long double f_high = f_low;
  if (f_low > 0) {  // search towards smaller alpha
    while (f_low > 0) {
      if (low <= lowest_log_alpha || evaluator.failure() != Status::ok) {
        return {not_a_number, Status::not_reachable};
      }
      high = low;
      f_high = f_low;
      low = std::fmax(2 * low, lowest_log_alpha);
      f_low = shortfall(low);
    }
  } else {  // towards alpha = 1
    while (f_high < 0) {
      if (high >= highest_log_alpha || evaluator.failure() != Status::ok) {
        return {not_a_number, Status::not_reachable};
      }
      low = high;
      f_low = f_high;
      high = std::fmin(high / 2, highest_log_alpha);
      f_high = shortfall(high);
    }
  }
  if (evaluator.failure() != Status::ok) {
    return {not_a_number, Status::not_reachable};
  }
  const long double log_alpha = bracketed_root(shortfall, low, high, f_low, f_high, 0);
  if (std::isnan(log_alpha)) {
    return {not_a_number, evaluator.failure()};
  }
  return {std::exp(log_alpha), Status::ok};
}

namespace {

// One limit of the interval for delta: the zero of the increasing function
//   lower limit:  ln P(T > t; delta) - ln p,   upper limit:  ln p - ln P(T <= t; delta).
Limit interval_limit(bool lower_limit, long double t, long double df, long double log_p, Evaluator& evaluator) {
  const auto g = [&](long double delta) {
    return lower_limit ? evaluator.value(accurate::log_upper_tail(t, df, delta)) - log_p
                       : log_p - evaluator.value(accurate::log_lower_tail(t, df, delta));
  };
  // Start at delta = t (the estimate the limits lie on either side of) and step away by doubling.
  long double near = std::fmin(std::fmax(t, -max_noncentrality), max_noncentrality);
  long double f_near = g(near);
  if (std::isnan(f_near)) {
    return {not_a_number, Limit::Kind::finite};
  }
  const long double direction = f_near < 0 ? 1 : -1;
  long double far = near;
  long double f_far = f_near;
  long double step = 1;
  const long double edge = direction * max_noncentrality;
  while (f_far != 0 && (f_far < 0) == (f_near < 0)) {
    if (far == edge) {
      return {far, Limit::Kind::beyond_range};
    }
    near = far;
    f_near = f_far;
    far = std::fmin(std::fmax(far + direction * step, -max_noncentrality), max_noncentrality);
    step *= 2;
    f_far = g(far);
    if (std::isnan(f_far)) {
      return {not_a_number, Limit::Kind::finite};
    }
  }
  return {bracketed_root(g, near, far, f_near, f_far, limit_absolute_tolerance), Limit::Kind::finite};
}

}  // namespace

Interval noncentrality_interval(Alternative alternative, long double t, long double df, long double level) noexcept {
  Interval interval{{not_a_number, Limit::Kind::finite}, {not_a_number, Limit::Kind::finite}, false,
                    Status::invalid_argument};
  if (!is_alternative(alternative) || !std::isfinite(t) || !(df > 0)) {
    return interval;
  }
  if (!is_open_probability(level)) {
    interval.status = Status::probability_out_of_range;
    return interval;
  }
  const long double p = alternative == Alternative::two_sided ? (1 - level) / 2 : 1 - level;
  const long double log_p = std::log(p);
  Evaluator evaluator;
  interval.lower = alternative == Alternative::less ? Limit{-infinity, Limit::Kind::unbounded}
                                                    : interval_limit(true, t, df, log_p, evaluator);
  interval.upper = alternative == Alternative::greater ? Limit{infinity, Limit::Kind::unbounded}
                                                       : interval_limit(false, t, df, log_p, evaluator);
  if (evaluator.failure() != Status::ok) {
    interval.status = evaluator.failure();
    return interval;
  }
  interval.contains_zero = interval.lower.value <= 0 && 0 <= interval.upper.value;
  interval.status = Status::ok;
  return interval;
}

EffectSizeInterval effect_size_interval(const Study& study, long double n, long double t,
                                        long double level) noexcept {
  EffectSizeInterval answer{not_a_number, not_a_number, not_a_number, {}, {}, Status::invalid_argument};
  const DesignScale scale = design_scale(study, n);
  if (scale.status != Status::ok) {
    return answer;
  }
  answer.df = scale.df;
  answer.delta_per_d = scale.delta_per_d;
  answer.observed_d = t / scale.delta_per_d;
  answer.delta = noncentrality_interval(study.alternative, t, scale.df, level);
  answer.status = answer.delta.status;
  answer.d = answer.delta;
  answer.d.lower.value /= scale.delta_per_d;
  answer.d.upper.value /= scale.delta_per_d;
  return answer;
}

}  // namespace nct::power
