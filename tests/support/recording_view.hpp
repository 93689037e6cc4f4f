// A calculator view without a window: holds the four field texts and records messages and focus
// moves in the order the request makes them.
#pragma once

#include "request/calculation_request.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nct::testing {

class RecordingView final : public request::CalculatorView {
 public:
  RecordingView(std::string t, std::string df, std::string delta, std::string result = "result")
      : fields_{std::move(t), std::move(df), std::move(delta), std::move(result)} {}

  std::string field_text(request::Field field) const override {
    ++reads_[index(field)];
    return fields_[index(field)];
  }
  void set_field_text(request::Field field, const std::string& text) override {
    fields_[index(field)] = text;
  }
  void focus_field(request::Field field) override { focused_.push_back(field); }
  void show_message(std::string_view text) override { messages_.emplace_back(text); }

  const std::string& result() const { return fields_[index(request::Field::result)]; }
  const std::vector<std::string>& messages() const { return messages_; }
  const std::vector<request::Field>& focused() const { return focused_; }
  int reads(request::Field field) const { return reads_[index(field)]; }

 private:
  static std::size_t index(request::Field field) { return static_cast<std::size_t>(field); }

  std::array<std::string, 4> fields_;
  mutable std::array<int, 4> reads_{};
  std::vector<std::string> messages_;
  std::vector<request::Field> focused_;
};

// Records the messages shown on this thread while it lives.
class RecordedMessages final : public platform::MessageReceiver {
 public:
  RecordedMessages() : route_(*this) {}
  void show_message(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;

 private:
  platform::MessageRoute route_;
};

}  // namespace nct::testing
