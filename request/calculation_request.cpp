#include "request/calculation_request.hpp"

#include "calculator_method/noncentral_t.hpp"
#include "platform/floating_point_guard.hpp"
#include "platform/number_text.hpp"

#include <optional>
#include <string>

namespace nct::request {
namespace {

bool reject(std::string_view name, std::string_view phrase) {
  platform::show_message(std::string(name).append(phrase));
  return false;
}

}  // namespace

bool read_number(std::string_view text, std::string_view name, long double& value) {
  const auto number = platform::text_to_number(text);
  if (!number) {
    return reject(name, "には数値を入れてください");
  }
  value = *number;
  return true;
}

bool read_nonnegative_number(std::string_view text, std::string_view name, long double& value) {
  const auto number = platform::text_to_number(text);
  if (number) {
    value = *number;
  }
  if (!number || value < 0) {
    return reject(name, "には０以上の値を入れてください");
  }
  return true;
}

RequestOutcome compute_probability(CalculatorView& view) {
  const platform::MessageRoute route(view);
  long double t = 0;
  long double df = 0;
  long double delta = 0;
  if (!read_number(view.field_text(Field::t), "t値", t)) {
    view.focus_field(Field::t);
    return RequestOutcome::t_rejected;
  }
  if (!read_nonnegative_number(view.field_text(Field::degrees_of_freedom), "df", df)) {
    view.focus_field(Field::degrees_of_freedom);
    return RequestOutcome::degrees_of_freedom_rejected;
  }
  if (!read_number(view.field_text(Field::delta), "delta", delta)) {
    view.focus_field(Field::delta);
    return RequestOutcome::delta_rejected;
  }

  std::string result;
  {
    const platform::FloatingPointGuard guard;
    const long double probability = calculator_method::noncentral_t_probability(t, df, delta);
    platform::FloatingPointGuard::raise_pending_fault();
    result = platform::number_to_text(probability);
  }
  view.set_field_text(Field::result, result);
  return RequestOutcome::result_written;
}

}  // namespace nct::request
