// The calculator's compute request on three field texts, without a window: what the result field
// would show and every message, in order, that the window would have shown.
#include "cli/line_evaluation.hpp"

#include "request/calculation_request.hpp"
#include "platform/floating_point_guard.hpp"
#include "platform/message_channel.hpp"

#include <array>
#include <string>
#include <string_view>

namespace nct::cli {
namespace {

using request::Field;

class TextView final : public request::CalculatorView {
 public:
  TextView(std::string_view t, std::string_view df, std::string_view delta, LineTexts& texts)
      : inputs_{std::string(t), std::string(df), std::string(delta)}, texts_(texts) {}

  std::string field_text(Field field) const override {
    return field == Field::result ? texts_.result : inputs_.at(static_cast<std::size_t>(field));
  }
  void set_field_text(Field field, const std::string& text) override {
    if (field == Field::result) {
      texts_.result = text;
    } else {
      inputs_.at(static_cast<std::size_t>(field)) = text;
    }
  }
  void focus_field(Field /*field*/) override {}  // no focus without a window
  void show_message(std::string_view text) override { texts_.add_message(text); }

 private:
  std::array<std::string, 3> inputs_;
  LineTexts& texts_;
};

}  // namespace

LineEvaluation evaluate_probability(std::string_view t, std::string_view df, std::string_view delta, LineTexts& texts) {
  texts.clear();
  TextView view(t, df, delta, texts);
  try {
    return {.rejected = request::compute_probability(view) != request::RequestOutcome::result_written};
  } catch (const platform::FloatingPointFault& fault) {
    texts.add_message(platform::error_report_text(fault));
    return {.faulted = true};
  }
}

}  // namespace nct::cli
