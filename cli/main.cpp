// nct-probability T DF DELTA: the calculator's compute request from the command line. The three
// arguments are the texts of the t, degrees-of-freedom and delta fields. The result text goes to
// standard output; every message the request shows goes to standard error, one a line, in order.
//
// Exit status: 0 result printed (also after a message of the computation), 1 an input was rejected,
// 2 wrong usage, 3 a floating-point fault ended the computation.
#include "calculator/calculation_request.hpp"
#include "platform/floating_point_guard.hpp"

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

using nct::calculator::Field;

constexpr int exit_input_rejected = 1;
constexpr int exit_usage = 2;
constexpr int exit_fault = 3;

class ConsoleView final : public nct::calculator::CalculatorView {
 public:
  ConsoleView(std::string t, std::string df, std::string delta)
      : inputs_{std::move(t), std::move(df), std::move(delta)} {}

  std::string field_text(Field field) const override {
    return field == Field::result ? result_.value_or("") : inputs_.at(static_cast<std::size_t>(field));
  }
  void set_field_text(Field field, const std::string& text) override {
    if (field == Field::result) {
      result_ = text;
    } else {
      inputs_.at(static_cast<std::size_t>(field)) = text;
    }
  }
  void focus_field(Field /*field*/) override { input_rejected_ = true; }
  void show_message(std::string_view text) override { std::cerr << text << std::endl; }

  bool input_rejected() const { return input_rejected_; }
  const std::optional<std::string>& result() const { return result_; }

 private:
  std::array<std::string, 3> inputs_;
  std::optional<std::string> result_;
  bool input_rejected_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: nct-probability T DF DELTA" << std::endl;
    return exit_usage;
  }
  ConsoleView view(argv[1], argv[2], argv[3]);
  try {
    nct::calculator::compute_probability(view);
  } catch (const nct::platform::FloatingPointFault& fault) {
    std::cerr << nct::platform::error_report_text(fault) << std::endl;
    return exit_fault;
  }
  if (view.input_rejected() || !view.result()) {
    return exit_input_rejected;
  }
  std::cout << *view.result() << std::endl;
  return 0;
}
