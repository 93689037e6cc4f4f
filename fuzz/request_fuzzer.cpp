// libFuzzer target: arbitrary bytes as the three field texts of a compute request, or as one text to
// the number parser. Checks on every input that the request returns with exactly one outcome, that a
// result text reads back as a finite number, and that only the calculator's own messages appear.
//
// Input layout: the first byte chooses the mode (bit 0: parser only) and the decimal separator (bit 1:
// comma); the rest is the text, split at the first two newlines into t, df and delta.
#include "request/calculation_request.hpp"
#include "platform/floating_point_guard.hpp"
#include "platform/number_text.hpp"
#include "support/recording_view.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace {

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
  nct::testing::RecordingView view(field(0, first), first == std::string_view::npos ? "" : field(first + 1, second),
                                   second == std::string_view::npos ? "" : field(second + 1, std::string_view::npos),
                                   "untouched");
  std::feclearexcept(FE_ALL_EXCEPT);
  bool faulted = false;
  try {
    nct::request::compute_probability(view);
  } catch (const nct::platform::FloatingPointFault& fault) {
    faulted = true;
    const std::string report = nct::platform::error_report_text(fault);
    check(report == "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ." || report == "0 による浮動小数点数除算." ||
              report == "不正な浮動小数点数演算命令.",
          "a fault reports one of the three fault texts");
  }
  check(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) == 0, "no fault flag is left behind");
  for (const std::string& message : view.messages()) {
    check(is_own_message(message), "only the calculator's own messages are shown");
  }

  const bool wrote_result = view.result() != "untouched";
  const bool rejected_input = !view.focused().empty();
  check(int{faulted} + int{wrote_result} + int{rejected_input} == 1, "exactly one outcome");
  if (rejected_input) {
    check(view.focused().size() == 1 && view.messages().size() == 1 && is_input_message(view.messages()[0]),
          "a rejected input shows one input message and moves the focus once");
  }
  if (wrote_result) {
    const auto value = nct::platform::text_to_number(view.result());
    check(value.has_value() && std::isfinite(*value), "a result text reads back as a finite number");
    for (const std::string& message : view.messages()) {
      check(!is_input_message(message), "a computed result follows no input message");
    }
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
  nct::platform::set_decimal_separator(separator);
  if (parser_only) {
    fuzz_parser(text, separator);
  } else {
    fuzz_request(text);
  }
  return 0;
}
