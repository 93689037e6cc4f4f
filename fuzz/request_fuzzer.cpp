// libFuzzer target: arbitrary bytes as the three field texts of a compute request, or as one text to
// the number parser. Checks on every input that the request ends in one consistent outcome (a result,
// one rejected field, or a fault), that a result text reads back as a finite number, and that only
// the calculator's own messages appear.
//
// Input layout: the first byte chooses the mode (bit 0: parser only) and the decimal separator (bit 1:
// comma); the rest is the text, split at the first two newlines into t, df and delta.
#include "platform/floating_point_guard.hpp"
#include "platform/message_channel.hpp"
#include "platform/number_text.hpp"
#include "request/calculation_request.hpp"

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nct::request::Field;
using nct::request::RequestOutcome;

// The four field texts; records the messages and focus moves.
class FuzzView final : public nct::request::CalculatorView {
 public:
  FuzzView(std::string t, std::string df, std::string delta) : fields_{std::move(t), std::move(df), std::move(delta), ""} {}
  std::string field_text(Field field) const override { return fields_.at(static_cast<std::size_t>(field)); }
  void set_field_text(Field field, const std::string& text) override {
    fields_.at(static_cast<std::size_t>(field)) = text;
    written.push_back(field);
  }
  void focus_field(Field field) override { focused.push_back(field); }
  void show_message(std::string_view text) override { messages.emplace_back(text); }
  const std::string& result() const { return fields_[static_cast<std::size_t>(Field::result)]; }

  std::vector<std::string> messages;
  std::vector<Field> focused;
  std::vector<Field> written;

 private:
  std::array<std::string, 4> fields_;
};

// The field a rejection names.
Field rejected_field(RequestOutcome outcome) {
  switch (outcome) {
    case RequestOutcome::t_rejected:
      return Field::t;
    case RequestOutcome::degrees_of_freedom_rejected:
      return Field::degrees_of_freedom;
    case RequestOutcome::delta_rejected:
      return Field::delta;
    case RequestOutcome::result_written:
      break;
  }
  return Field::result;
}

void check(bool condition, const char* property) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
  }
}

bool is_own_message(const std::string& text) {
  static const std::string_view fixed[] = {
      "t値には数値を入れてください",
      "dfには０以上の値を入れてください",
      "deltaには数値を入れてください",
      "101回では収束しませんでした",
      "betain ルーティンにおいて10万回繰り返しても収束しませんでした",
  };
  for (const std::string_view own : fixed) {
    if (text == own) {
      return true;
    }
  }
  const std::string_view df_prefix = "自由度は１以上でないといけません。 df=";
  return text.starts_with(df_prefix) && text.size() >= df_prefix.size() + 8;
}

bool is_input_message(const std::string& text) {
  return text.ends_with("には数値を入れてください") || text.ends_with("には０以上の値を入れてください");
}

void fuzz_parser(std::string_view text, std::string_view separator) {
  const auto value = nct::platform::text_to_number(text, separator);
  if (!value) {
    return;
  }
  check(std::isfinite(*value), "a parsed number is finite");
  const auto again = nct::platform::text_to_number(nct::platform::number_to_text(*value, separator), separator);
  check(again.has_value(), "a formatted number parses back");
  const long double tolerance =
      std::fmax(std::fabs(*value) * 1e-14L, 16 * std::numeric_limits<long double>::denorm_min());
  check(std::fabs(*again - *value) <= tolerance, "a formatted number keeps 15 digits");
}

void fuzz_request(std::string_view text) {
  const auto first = text.find('\n');
  const auto second = first == std::string_view::npos ? first : text.find('\n', first + 1);
  const auto field = [&](std::size_t begin, std::size_t end) {
    return std::string(begin > text.size() ? std::string_view{} : text.substr(begin, end - begin));
  };
  FuzzView view(field(0, first), first == std::string_view::npos ? "" : field(first + 1, second),
                second == std::string_view::npos ? "" : field(second + 1, std::string_view::npos));
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    const RequestOutcome outcome = nct::request::compute_probability(view);
    if (outcome == RequestOutcome::result_written) {
      check(view.written == std::vector<Field>{Field::result} && view.focused.empty(),
            "a computed result is written once and moves no focus");
      const auto value = nct::platform::text_to_number(view.result());
      check(value.has_value() && std::isfinite(*value), "a result text reads back as a finite number");
      for (const std::string& message : view.messages) {
        check(!is_input_message(message), "a computed result follows no input message");
      }
    } else {
      check(view.written.empty(), "a rejected input leaves the result alone");
      check(view.focused == std::vector<Field>{rejected_field(outcome)} && view.messages.size() == 1 &&
                is_input_message(view.messages[0]),
            "a rejected input shows one input message and moves the focus to its field");
    }
  } catch (const nct::platform::FloatingPointFault& fault) {
    const std::string report = nct::platform::error_report_text(fault);
    check(report == "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ." || report == "0 による浮動小数点数除算." ||
              report == "不正な浮動小数点数演算命令.",
          "a fault reports one of the three fault texts");
    check(view.written.empty() && view.focused.empty(), "a fault writes no result and moves no focus");
  }
  check(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) == 0, "no fault flag is left behind");
  for (const std::string& message : view.messages) {
    check(is_own_message(message), "only the calculator's own messages are shown");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const bool parser_only = (data[0] & 1U) != 0;
  const std::string_view separator = (data[0] & 2U) != 0 ? "," : ".";
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const nct::platform::ScopedDecimalSeparator scoped_separator(separator);
  if (parser_only) {
    fuzz_parser(text, separator);
  } else {
    fuzz_request(text);
  }
  return 0;
}
