#include "cli/accurate_evaluation.hpp"

#include <cmath>
#include <optional>

#include "platform/floating_point_guard.hpp"
#include "platform/number_text.hpp"

namespace nct::cli {
namespace {

constexpr std::string_view t_message = "t値には数値を入れてください";
constexpr std::string_view degrees_of_freedom_message = "dfには０より大きい値を入れてください";
constexpr std::string_view delta_message = "deltaには数値を入れてください";
constexpr std::string_view delta_range_message = "deltaには絶対値が100000以下の値を入れてください";
constexpr std::string_view probability_message = "pには０より大きく１より小さい値を入れてください";
constexpr std::string_view not_reachable_message = "このpを与えるdeltaは |delta| ≤ 100000 の範囲にありません";
constexpr std::string_view beyond_range_message = "結果は long double で表せる範囲を超えます";
constexpr std::string_view invalid_message = "この値の組では計算できません";

// The value of one text, or the message that says why it cannot be used.
struct ReadInput {
  long double value = 0;
  std::string_view problem;  // empty when the value is usable
};

ReadInput read_input(AccurateInput input, std::string_view text) {
  const std::optional<long double> number = platform::text_to_number(text);
  const long double value = number.value_or(0);
  switch (input) {
    case AccurateInput::t:
      return {value, number ? std::string_view{} : t_message};
    case AccurateInput::degrees_of_freedom:
      return {value, number && value > 0 ? std::string_view{} : degrees_of_freedom_message};
    case AccurateInput::delta:
      if (!number) {
        return {value, delta_message};
      }
      return {value, std::fabs(value) <= accurate::max_noncentrality ? std::string_view{} : delta_range_message};
    case AccurateInput::probability:
      return {value, number && value > 0 && value < 1 ? std::string_view{} : probability_message};
  }
  return {value, invalid_message};
}

std::string_view status_message(accurate::Status status) {
  switch (status) {
    case accurate::Status::ok:
      return {};
    case accurate::Status::probability_out_of_range:
      return probability_message;
    case accurate::Status::not_reachable:
      return not_reachable_message;
    case accurate::Status::no_accurate_answer:
      return no_accurate_answer_message;
    case accurate::Status::invalid_argument:
      break;
  }
  return invalid_message;
}

}  // namespace

LineEvaluation evaluate_accurate(const AccurateFunction& function, int digits, std::string_view first,
                                 std::string_view second, std::string_view third, LineTexts& texts) {
  texts.clear();
  // The guard gives the reading and the routine the environment they are written for (round to
  // nearest, full 64-bit significand), and restores the caller's afterwards, flags included, so that
  // an inexact reading leaves nothing for the next evaluation's guard to save. Its fault flags are
  // not turned into faults: the routines may overflow harmlessly on the way (an exponential that is
  // then only compared) and say through their status and value whether an answer exists.
  const platform::FloatingPointGuard guard;
  const std::array<std::string_view, 3> inputs{first, second, third};
  std::array<long double, 3> values{};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const ReadInput input = read_input(function.texts.inputs.at(i), inputs.at(i));
    if (!input.problem.empty()) {
      texts.add_message(input.problem);
      return {.rejected = true};
    }
    values.at(i) = input.value;
  }
  const accurate::Result result = function.compute(values[0], values[1], values[2]);
  if (result.status != accurate::Status::ok) {
    texts.add_message(status_message(result.status));
    return {.rejected = true};
  }
  if (!std::isfinite(result.value)) {
    texts.add_message(beyond_range_message);
    return {.rejected = true};
  }
  platform::append_number_text(texts.result, result.value, digits);
  return {};
}

}  // namespace nct::cli
