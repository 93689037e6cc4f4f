#include "cli/text_request.hpp"

#include "request/calculation_request.hpp"
#include "platform/floating_point_guard.hpp"
#include "platform/message_channel.hpp"

#include <array>
#include <utility>

namespace nct::cli {
namespace {

using request::Field;

class TextView final : public request::CalculatorView {
 public:
  TextView(std::string t, std::string df, std::string delta, TextRequestOutcome& outcome)
      : inputs_{std::move(t), std::move(df), std::move(delta)}, outcome_(outcome) {}

  std::string field_text(Field field) const override {
    return field == Field::result ? outcome_.result.value_or("") : inputs_.at(static_cast<std::size_t>(field));
  }
  void set_field_text(Field field, const std::string& text) override {
    if (field == Field::result) {
      outcome_.result = text;
    } else {
      inputs_.at(static_cast<std::size_t>(field)) = text;
    }
  }
  void focus_field(Field /*field*/) override {}  // no focus without a window
  void show_message(std::string_view text) override { outcome_.messages.emplace_back(text); }

 private:
  std::array<std::string, 3> inputs_;
  TextRequestOutcome& outcome_;
};

}  // namespace

TextRequestOutcome run_text_request(std::string t, std::string df, std::string delta) {
  TextRequestOutcome outcome;
  TextView view(std::move(t), std::move(df), std::move(delta), outcome);
  try {
    outcome.input_rejected = request::compute_probability(view) != request::RequestOutcome::result_written;
  } catch (const platform::FloatingPointFault& fault) {
    outcome.faulted = true;
    outcome.messages.push_back(platform::error_report_text(fault));
  }
  return outcome;
}

}  // namespace nct::cli
