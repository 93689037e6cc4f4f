#include "platform/number_text.hpp"

#include "platform/floating_point_guard.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace nct::platform {
namespace {

std::string read_locale_separator() {
  locale_t user_locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user_locale == static_cast<locale_t>(nullptr)) {
    return ".";
  }
  std::string separator = nl_langinfo_l(RADIXCHAR, user_locale);
  freelocale(user_locale);
  return separator.empty() ? "." : separator;
}

std::mutex separator_mutex;
std::string& separator_storage() {
  static std::string separator = read_locale_separator();
  return separator;
}

locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes a run of decimal digits from the front of `text`, appending them to `out`.
std::size_t take_digits(std::string_view& text, std::string& out) {
  std::size_t count = 0;
  while (count < text.size() && is_digit(text[count])) {
    ++count;
  }
  out.append(text.substr(0, count));
  text.remove_prefix(count);
  return count;
}

// Rewrites an accepted text in the C locale's form ("-12.5e3"); nothing when the shape is wrong.
std::optional<std::string> canonical_form(std::string_view text, std::string_view separator) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  std::string canonical;
  if (text.front() == '+' || text.front() == '-') {
    canonical.push_back(text.front());
    text.remove_prefix(1);
  }
  std::size_t mantissa_digits = take_digits(text, canonical);
  if (!separator.empty() && text.starts_with(separator)) {
    text.remove_prefix(separator.size());
    canonical.push_back('.');
    mantissa_digits += take_digits(text, canonical);
  }
  if (mantissa_digits == 0) {
    return std::nullopt;
  }
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    text.remove_prefix(1);
    canonical.push_back('e');
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      canonical.push_back(text.front());
      text.remove_prefix(1);
    }
    if (take_digits(text, canonical) == 0) {
      return std::nullopt;
    }
  }
  if (!text.empty()) {
    return std::nullopt;
  }
  return canonical;
}

std::string with_separator(std::string_view c_text, std::string_view separator) {
  std::string text;
  for (const char c : c_text) {
    if (c == '.') {
      text.append(separator);
    } else {
      text.push_back(c);
    }
  }
  return text;
}

}  // namespace

std::string decimal_separator() {
  const std::lock_guard lock(separator_mutex);
  return separator_storage();
}

void set_decimal_separator(std::string_view separator) {
  const std::lock_guard lock(separator_mutex);
  separator_storage() = separator;
}

std::optional<long double> text_to_number(std::string_view text, std::string_view separator) {
  const auto canonical = canonical_form(text, separator);
  if (!canonical) {
    return std::nullopt;
  }
  const PreservedFloatingPointEnvironment preserved;
  const long double value = strtold_l(canonical->c_str(), nullptr, c_locale());
  if (std::isinf(value)) {
    return std::nullopt;
  }
  return value;
}

std::string number_to_text(long double value, std::string_view separator) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  if (value == 0) {
    return "0";
  }
  const PreservedFloatingPointEnvironment preserved;
  // d.dddddddddddddde±x: the value rounded to 15 significant digits.
  std::array<char, 64> buffer{};
  const auto converted = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, 14);
  const std::string_view scientific(buffer.data(), converted.ptr);
  const auto exponent_mark = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (const char c : scientific.substr(0, exponent_mark)) {
    if (is_digit(c)) {
      digits.push_back(c);
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  int exponent = 0;
  const auto exponent_text = scientific.substr(exponent_mark + 1);
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);

  std::string text = negative ? "-" : "";
  const auto digit_count = static_cast<int>(digits.size());
  if (exponent < -4 || exponent >= 15) {
    text.push_back(digits.front());
    if (digit_count > 1) {
      text.append(separator).append(digits, 1);
    }
    text.append("E").append(std::to_string(exponent));
  } else if (exponent < 0) {
    text.append("0").append(separator).append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else if (digit_count > exponent + 1) {
    const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
    text.append(digits, 0, integer_digits).append(separator).append(digits, integer_digits);
  } else {
    text.append(digits).append(static_cast<std::size_t>(exponent + 1 - digit_count), '0');
  }
  return text;
}

std::string format_fixed(long double value, int width, int decimals, std::string_view separator) {
  const long double unsigned_zero = 0;
  const long double shown = value == 0 ? unsigned_zero : value;  // a negative zero prints as zero
  const PreservedFloatingPointEnvironment preserved;
  std::array<char, 5000> buffer{};  // room for the largest long double in fixed notation
  const auto converted = std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown,
                                       std::chars_format::fixed, decimals);
  std::string text = with_separator(std::string_view(buffer.data(), converted.ptr), separator);
  const auto length = static_cast<int>(text.size());  // counts bytes, as printf does
  if (length < width) {
    text.insert(0, static_cast<std::size_t>(width - length), ' ');
  }
  return text;
}

}  // namespace nct::platform
