#include "cli/power/evaluation.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "cli/accurate_evaluation.hpp"
#include "platform/floating_point_guard.hpp"
#include "platform/number_text.hpp"

namespace nct::cli {
namespace {

using power::Alternative;
using power::Design;
using power::Status;

constexpr long double default_alpha = 0.05L;
constexpr std::size_t label_width = 17;  // labels and their colon, padded: the values line up
constexpr long double default_level = 0.95L;

constexpr std::string_view n_message = "nには数値を入れてください";
constexpr std::string_view one_sample_n_message = "nには2以上の値を入れてください";
constexpr std::string_view two_sample_n_message = "n1、n2には1以上で、合わせて3以上の値を入れてください";
constexpr std::string_view n2_message = "n2には1以上の値を入れてください";
constexpr std::string_view ratio_message = "ratioには０より大きい値を入れてください";
constexpr std::string_view d_message = "dには数値を入れてください";
constexpr std::string_view t_message = "t値には数値を入れてください";
constexpr std::string_view alpha_message = "alphaには０より大きく１より小さい値を入れてください";
constexpr std::string_view power_message = "powerには０より大きく１より小さい値を入れてください";
constexpr std::string_view level_message = "levelには０より大きく１より小さい値を入れてください";
constexpr std::string_view delta_range_message = "delta（dとnから）の絶対値が100000を超えます";
constexpr std::string_view beyond_max_n_message = "n = 10000000 まででこの検定力に届きません";
constexpr std::string_view stays_at_alpha_message = "このdではnを増やしても検定力がalphaを超えません";
constexpr std::string_view d_not_reachable_message = "この検定力を与えるdは |delta| ≤ 100000 の範囲にありません";
constexpr std::string_view alpha_not_reachable_message = "この検定力を与えるalphaは計算できる範囲にありません";
constexpr std::string_view invalid_message = "この値の組では計算できません";

// Reading the texts: a value, or the first problem met.
class Reader {
 public:
  // A text left out and a text that cannot be read both give nothing; only the second records the
  // message, so message() is what tells them apart.
  std::optional<long double> number(std::optional<std::string_view> text, std::string_view message) {
    if (!text) {
      return std::nullopt;
    }
    const std::optional<long double> value = platform::text_to_number(*text);
    if (!value) {
      problem(message);
    }
    return value;
  }
  std::optional<long double> probability(std::optional<std::string_view> text, std::string_view message) {
    const std::optional<long double> value = number(text, message);
    // The range test is negated so that a NaN is refused too. The value is returned even when it
    // is out of range, so a caller has to look at message() before using it.
    if (value && !(*value > 0 && *value < 1)) {
      problem(message);
    }
    return value;
  }
  void problem(std::string_view message) {
    // Only the first message is kept, so the order of the reads decides which problem is shown. An
    // empty view stands for no problem, and the text is not copied: it has to outlive the reader,
    // as the constants above do.
    if (message_.empty()) {
      message_ = message;
    }
  }
  std::string_view message() const { return message_; }

 private:
  std::string_view message_;
};

// The message for a status of the library, with what was being solved.
std::string_view status_message(Status status, PowerSolve solve) {
  // The same status can concern different quantities: probability_out_of_range blames the level
  // for an interval and alpha otherwise, and not_reachable speaks of alpha when alpha is solved
  // and of d otherwise.
  switch (status) {
    case Status::ok:
      return {};
    case Status::probability_out_of_range:
      return solve == PowerSolve::interval ? level_message : alpha_message;
    case Status::beyond_max_sample_size:
      return beyond_max_n_message;
    case Status::power_stays_at_alpha:
      return stays_at_alpha_message;
    case Status::not_reachable:
      return solve == PowerSolve::alpha ? alpha_not_reachable_message : d_not_reachable_message;
    case Status::no_accurate_answer:
      return no_accurate_answer_message;
    case Status::invalid_argument:
      break;
  }
  return invalid_message;
}

// The labelled lines of a report, and the columns of a batch line.
class Answer {
 public:
  // The layout is fixed here and tested by the methods that add text, so evaluate_power can call
  // them all without asking which layout is wanted.
  Answer(PowerLayout layout, int digits) : layout_(layout), digits_(digits) {}

  std::string number(long double value) const { return platform::number_to_text(value, digits_); }

  // A line of the report only.
  void line(std::string_view label, std::string_view text) {
    if (layout_ == PowerLayout::report) {
      // The padding depends on the label's length: "df" and its colon are followed by 15 spaces,
      // "alpha" and its colon by 12, so both texts start after 18 characters. A label of 17
      // characters or more gets a single space.
      lines_.push_back(std::string(label).append(":").append(std::string(label.size() < label_width ? label_width - label.size() : 1, ' ')).append(text));
    }
  }
  // A batch column only.
  void column(std::string_view text) {
    if (layout_ == PowerLayout::columns) {
      columns_.append(columns_.empty() ? "" : "\t").append(text);
    }
  }
  // A value that is both a line of the report and a batch column.
  void value(std::string_view label, std::string_view text, std::string_view note = {}) {
    // The note goes into the report only; the batch column keeps the bare text.
    line(label, note.empty() ? std::string(text) : std::string(text).append("   (").append(note).append(")"));
    column(text);
  }
  std::string text() const {
    if (layout_ == PowerLayout::columns) {
      return columns_;
    }
    std::string all;
    for (const std::string& labelled : lines_) {
      all.append(all.empty() ? "" : "\n").append(labelled);
    }
    return all;
  }

 private:
  PowerLayout layout_;
  int digits_;
  std::vector<std::string> lines_;
  std::string columns_;
};

std::string critical_text(const power::CriticalValues& critical, const Answer& answer) {
  // An infinite limit marks a side on which the test does not reject, so only the other side is
  // written. Two finite limits give both parts, joined by "or".
  if (std::isinf(critical.lower)) {
    return "T > " + answer.number(critical.upper);
  }
  if (std::isinf(critical.upper)) {
    return "T < " + answer.number(critical.lower);
  }
  return "T < " + answer.number(critical.lower) + " or T > " + answer.number(critical.upper);
}

std::string limit_text(const power::Limit& limit, const Answer& answer) {
  // For a limit beyond the range the sign of its value picks the wording: a value of -5 reads
  // "below -5", a value of 5 "above 5".
  if (limit.kind == power::Limit::Kind::beyond_range) {
    return (limit.value < 0 ? "below " : "above ") + answer.number(limit.value);
  }
  return answer.number(limit.value);
}

void describe_test(const power::Study& study, long double n, long double d, long double alpha, Answer& answer) {
  const power::TestOutline test = power::outline(study, n, d, alpha);
  // Without an outline these lines are simply left out; the values already in the answer still
  // make a result.
  if (test.status != Status::ok) {
    return;
  }
  answer.line("df", answer.number(test.df));
  answer.line("delta", answer.number(test.delta));
  answer.line("critical t", critical_text(test.critical, answer));
}

// The sample size lines; a batch column too when it was solved (`note` not empty).
void sample_size_lines(const power::Study& study, long double n, std::string_view note, Answer& answer) {
  const std::string label = study.design == Design::two_sample ? "n1" : "n";
  if (note.empty()) {
    answer.line(label, answer.number(n));
  } else {
    answer.value(label, answer.number(n), note);
  }
  // The second group's size follows from n by the study's rule. It is a report line only, so a
  // batch line has no column for it.
  if (study.design == Design::two_sample) {
    answer.line("n2", answer.number(power::design_scale(study, n).n2));
  }
}

}  // namespace

LineEvaluation evaluate_power(const PowerSettings& settings, PowerSolve solve, const PowerTexts& texts,
                              PowerLayout layout, LineTexts& out) {
  out.clear();
  const auto reject = [&](std::string_view message) {
    out.add_message(message);
    return LineEvaluation{.rejected = true};
  };
  Reader reader;
  power::Study study{settings.design, settings.alternative, {}};
  if (settings.n2) {
    const std::optional<long double> n2 = reader.number(settings.n2, n2_message);
    if (n2 && !(*n2 >= 1 && std::isfinite(*n2))) {
      reader.problem(n2_message);
    }
    study.second_group = {power::SecondGroup::Rule::fixed, n2.value_or(0)};
  } else if (settings.ratio) {
    const std::optional<long double> ratio = reader.number(settings.ratio, ratio_message);
    if (ratio && !(*ratio > 0 && std::isfinite(*ratio))) {
      reader.problem(ratio_message);
    }
    study.second_group = {power::SecondGroup::Rule::ratio, ratio.value_or(0)};
  }
  const std::optional<long double> n = reader.number(texts.n, n_message);
  const std::optional<long double> d = reader.number(texts.d, d_message);
  const std::optional<long double> t = reader.number(texts.t, t_message);
  const long double alpha = reader.probability(texts.alpha, alpha_message).value_or(default_alpha);
  const std::optional<long double> target = reader.probability(texts.power, power_message);
  const long double level = reader.probability(texts.level, level_message).value_or(default_level);
  if (!reader.message().empty()) {
    return reject(reader.message());
  }
  if (n && power::design_scale(study, *n).status != Status::ok) {
    return reject(study.design == Design::two_sample ? two_sample_n_message : one_sample_n_message);
  }
  if (n && d && !(std::fabs(*d * power::design_scale(study, *n).delta_per_d) <= power::max_noncentrality)) {
    return reject(delta_range_message);
  }

  // The values the solve uses (a quantity left out is never read: 0 stands in for it).
  const long double n_value = n.value_or(0);
  const long double d_value = d.value_or(0);
  const long double t_value = t.value_or(0);
  const long double target_value = target.value_or(0);

  // See accurate_evaluation.cpp: the guard gives the routines the environment they are written for;
  // they report through their status, not the fault flags.
  const platform::FloatingPointGuard guard;
  Answer answer(layout, settings.digits != 0 ? settings.digits : default_power_digits);
  answer.line("design", std::string(power::design_name(study.design))
                           .append(" t test, ")
                           .append(power::alternative_name(study.alternative)));
  switch (solve) {
    case PowerSolve::power: {
      const power::TestOutline test = power::outline(study, n_value, d_value, alpha);
      if (test.status != Status::ok) {
        return reject(status_message(test.status, solve));
      }
      sample_size_lines(study, n_value, {}, answer);
      answer.line("d", answer.number(d_value));
      answer.line("alpha", answer.number(alpha));
      answer.value("power", answer.number(test.power), "solved");
      answer.line("beta", answer.number(test.beta));
      describe_test(study, n_value, d_value, alpha, answer);
      break;
    }
    case PowerSolve::n: {
      const power::SampleSize size = power::sample_size(study, d_value, alpha, target_value);
      if (size.status != Status::ok) {
        return reject(status_message(size.status, solve));
      }
      sample_size_lines(study, size.n, size.reached_at_smallest ? "solved: the smallest n allowed" : "solved", answer);
      answer.line("d", answer.number(d_value));
      answer.line("alpha", answer.number(alpha));
      answer.value("power", answer.number(size.power));
      answer.value("n for power " + answer.number(target_value), answer.number(size.exact_n));
      describe_test(study, size.n, d_value, alpha, answer);
      break;
    }
    case PowerSolve::d: {
      const power::Result effect = power::effect_size(study, n_value, alpha, target_value);
      if (effect.status != Status::ok) {
        return reject(status_message(effect.status, solve));
      }
      sample_size_lines(study, n_value, {}, answer);
      answer.value("d", answer.number(effect.value), "solved");
      answer.line("alpha", answer.number(alpha));
      answer.line("power", answer.number(target_value));
      describe_test(study, n_value, effect.value, alpha, answer);
      break;
    }
    case PowerSolve::alpha: {
      const power::Result level_found = power::significance_level(study, n_value, d_value, target_value);
      if (level_found.status != Status::ok) {
        return reject(status_message(level_found.status, solve));
      }
      sample_size_lines(study, n_value, {}, answer);
      answer.line("d", answer.number(d_value));
      answer.value("alpha", answer.number(level_found.value), "solved");
      answer.line("power", answer.number(target_value));
      describe_test(study, n_value, d_value, level_found.value, answer);
      break;
    }
    case PowerSolve::interval: {
      const power::EffectSizeInterval interval = power::effect_size_interval(study, n_value, t_value, level);
      if (interval.status != Status::ok) {
        return reject(status_message(interval.status, solve));
      }
      sample_size_lines(study, n_value, {}, answer);
      answer.line("t", answer.number(t_value));
      answer.line("df", answer.number(interval.df));
      answer.line("observed d", answer.number(interval.observed_d));
      answer.line("level", answer.number(level));
      const std::string_view kind = study.alternative == Alternative::two_sided ? "interval" : "bound";
      answer.line("d " + std::string(kind), "[" + limit_text(interval.d.lower, answer) + ", " +
                                                 limit_text(interval.d.upper, answer) + "]");
      answer.line("delta " + std::string(kind), "[" + limit_text(interval.delta.lower, answer) + ", " +
                                                     limit_text(interval.delta.upper, answer) + "]");
      answer.line("includes 0", interval.delta.contains_zero ? "yes" : "no");
      for (const power::Interval* limits : {&interval.d, &interval.delta}) {
        answer.column(limit_text(limits->lower, answer));
        answer.column(limit_text(limits->upper, answer));
      }
      break;
    }
  }
  out.result = answer.text();
  return {};
}

// The order of the names has to match the order in which power_batch_evaluator assigns the three
// texts.
std::string_view power_batch_fields(PowerSolve solve) {
  switch (solve) {
    case PowerSolve::n:
      return "D ALPHA POWER";
    case PowerSolve::d:
      return "N ALPHA POWER";
    case PowerSolve::alpha:
      return "N D POWER";
    case PowerSolve::interval:
      return "N T LEVEL";
    case PowerSolve::power:
      break;
  }
  return "N D ALPHA";
}

unsigned power_batch_columns(PowerSolve solve) {
  switch (solve) {
    case PowerSolve::n:
      return 3;
    case PowerSolve::interval:
      return 4;
    case PowerSolve::power:
    case PowerSolve::d:
    case PowerSolve::alpha:
      break;
  }
  return 1;
}

LineEvaluator power_batch_evaluator(const PowerSettings& settings, PowerSolve solve) {
  return [settings, solve](std::string_view first, std::string_view second, std::string_view third,
                           LineTexts& out) {
    PowerTexts texts;
    switch (solve) {
      case PowerSolve::power:
        texts = {first, second, third, {}, {}, {}};
        break;
      case PowerSolve::n:
        texts = {{}, first, second, third, {}, {}};
        break;
      case PowerSolve::d:
        texts = {first, {}, second, third, {}, {}};
        break;
      case PowerSolve::alpha:
        texts = {first, second, {}, third, {}, {}};
        break;
      case PowerSolve::interval:
        texts = {first, {}, {}, {}, second, third};
        break;
    }
    return evaluate_power(settings, solve, texts, PowerLayout::columns, out);
  };
}

}  // namespace nct::cli
