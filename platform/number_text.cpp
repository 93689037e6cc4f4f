#include "platform/number_text.hpp"

#include "platform/floating_point_guard.hpp"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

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

std::atomic<const std::string*> separator_override{nullptr};

locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the run of decimal digits at the front of `text`.
std::string_view take_digits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && is_digit(text[count])) {
    ++count;
  }
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

// What may stand before and after a number: the space, and what else a paste brings along unseen,
// in UTF-8: tab, line feed, carriage return, no-break space U+00A0, ideographic space U+3000.
constexpr std::array<std::string_view, 6> blanks = {" ", "\t", "\n", "\r", "\xC2\xA0", "\xE3\x80\x80"};

// Whether `c` may belong to a blank: the blanks are ASCII control characters and the space, or
// UTF-8 sequences, whose bytes are all above 0x7F; a number's first and last bytes never are.
bool may_be_blank_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte > 0x7F;
}

// `text` without the blanks at its two ends. Each blank is one character in UTF-8, so trimming one end
// and then the other removes what trimming them in turn would.
std::string_view without_surrounding_blanks(std::string_view text) {
  for (bool trimmed = true; trimmed && !text.empty() && may_be_blank_byte(text.front());) {
    trimmed = false;
    for (const std::string_view blank : blanks) {
      if (!trimmed && text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        trimmed = true;
      }
    }
  }
  for (bool trimmed = true; trimmed && !text.empty() && may_be_blank_byte(text.back());) {
    trimmed = false;
    for (const std::string_view blank : blanks) {
      if (!trimmed && text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return text;
}

// The parts of an accepted text, in the text itself.
struct NumberShape {
  char sign = 0;  // '+', '-', or 0 for none
  std::string_view integer_digits;
  std::string_view fraction_digits;
  char exponent_sign = 0;            // '+', '-', or 0 for none
  std::string_view exponent_digits;  // empty without an exponent
};

// Reads the parts of a text into `shape`; false when the text does not have the accepted shape. (The
// parts are written in place: an optional of them, returned and copied, cost a stalled store
// forwarding per number.)
bool read_shape(std::string_view text, std::string_view separator, NumberShape& shape) {
  text = without_surrounding_blanks(text);
  if (text.empty()) {
    return false;
  }
  if (text.front() == '+' || text.front() == '-') {
    shape.sign = text.front();
    text.remove_prefix(1);
  }
  shape.integer_digits = take_digits(text);
  if (!separator.empty() && text.starts_with(separator)) {
    text.remove_prefix(separator.size());
    shape.fraction_digits = take_digits(text);
  }
  if (shape.integer_digits.empty() && shape.fraction_digits.empty()) {
    return false;
  }
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      shape.exponent_sign = text.front();
      text.remove_prefix(1);
    }
    shape.exponent_digits = take_digits(text);
    if (shape.exponent_digits.empty()) {
      return false;
    }
  }
  return text.empty();
}

// The text in the C locale's form ("-12.5e3"), for strtold.
std::string canonical_form(const NumberShape& shape) {
  std::string canonical;
  if (shape.sign != 0) {
    canonical.push_back(shape.sign);
  }
  canonical.append(shape.integer_digits).append(".").append(shape.fraction_digits);
  if (!shape.exponent_digits.empty()) {
    canonical.push_back('e');
    if (shape.exponent_sign != 0) {
      canonical.push_back(shape.exponent_sign);
    }
    canonical.append(shape.exponent_digits);
  }
  return canonical;
}

// base^0, ..., base^(Count-1), each exact in T where the caller chooses Count so.
template <typename T, std::size_t Count>
constexpr std::array<T, Count> powers_of(T base) {
  std::array<T, Count> powers{};
  T power = 1;
  for (T& p : powers) {
    p = power;
    power *= base;
  }
  return powers;
}

// Powers of ten that are exact in long double (5^27 < 2^64) and in 64-bit integers (up to 10^19).
constexpr std::array<long double, 28> exact_powers_of_ten = powers_of<long double, 28>(10);

constexpr int general_format_digits = 15;
constexpr int largest_exact_digits = 19;  // 10^19 < 2^64

// Powers of five up to 5^55 < 2^128, the factors of the powers of ten that are not powers of two.
constexpr std::array<unsigned __int128, 56> powers_of_five = powers_of<unsigned __int128, 56>(5);

// A 64-bit significand times a power of five, high · 2^64 + low, and the parts of it that rounding
// the quotient by a power of two looks at.
class WideProduct {
 public:
  WideProduct(std::uint64_t significand, unsigned __int128 factor) {
    const unsigned __int128 low_part = static_cast<unsigned __int128>(significand) * static_cast<std::uint64_t>(factor);
    const unsigned __int128 high_part =
        static_cast<unsigned __int128>(significand) * static_cast<std::uint64_t>(factor >> 64);
    high_ = high_part + (low_part >> 64);
    low_ = static_cast<std::uint64_t>(low_part);
  }

  // The quotient by 2^shift (1 <= shift <= 191), or nothing where it is 2^64 or more.
  std::optional<std::uint64_t> quotient(int shift) const {
    if (shift >= 64) {
      const unsigned __int128 quotient = high_ >> (shift - 64);
      return quotient >> 64 == 0 ? std::optional(static_cast<std::uint64_t>(quotient)) : std::nullopt;
    }
    if (high_ >> shift != 0) {
      return std::nullopt;
    }
    return static_cast<std::uint64_t>(high_ << (64 - shift)) | (low_ >> shift);
  }
  // Bit `i` (0 <= i <= 190).
  bool bit(int i) const { return ((i < 64 ? low_ >> i : high_ >> (i - 64)) & 1U) != 0; }
  // Whether any bit below bit `i` is set.
  bool any_below(int i) const {
    if (i <= 64) {
      return i == 64 ? low_ != 0 : (low_ & ((std::uint64_t{1} << i) - 1)) != 0;
    }
    return low_ != 0 || (high_ & ((static_cast<unsigned __int128>(1) << (i - 64)) - 1)) != 0;
  }

 private:
  unsigned __int128 high_;
  std::uint64_t low_;
};

// A positive finite value rounded to n significant digits (ties to even): 0.d1d2...dn · 10^(exponent+1).
struct RoundedDecimal {
  std::array<char, 24> digits{};  // `count` digits, the first nonzero
  std::size_t count = 0;
  int exponent = 0;  // decimal exponent of the first digit

  std::string_view text() const { return {digits.data(), count}; }
};

// Powers of ten up to 10^19 < 2^64.
constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The n digits of a rounding as one integer, and the decimal exponent of the first.
struct DecimalDigits {
  std::uint64_t digits;
  // cppcheck-suppress unusedStructMember ; read through the optional that round_exactly returns
  int exponent;
};

// Exact integer rounding to n <= 19 digits for magnitudes below 1e15, where magnitude = m / 2^shift
// with a 64-bit m and the scale s = n - 1 - exponent lies in 0..55: m · 10^s = (m · 5^s) · 2^s, so the
// 192-bit product m · 5^s divided by 2^(shift - s) gives the digits, and its bits below them the
// rounding. Nothing for other magnitudes (17 digits: below about 1e-39).
std::optional<DecimalDigits> round_exactly(long double magnitude, int significant_digits) {
  if (!(magnitude < 1e15L) || significant_digits > largest_exact_digits) {
    return std::nullopt;
  }
  const std::uint64_t smallest_rounded = powers_of_ten.at(static_cast<std::size_t>(significant_digits - 1));
  const std::uint64_t largest_rounded = powers_of_ten.at(static_cast<std::size_t>(significant_digits));  // exclusive
  int binary_exponent = 0;
  const long double fraction = std::frexp(magnitude, &binary_exponent);
  const auto significand = static_cast<std::uint64_t>(fraction * 0x1p64L);
  const int shift = 64 - binary_exponent;
  // floor((binary_exponent - 1) log10 2), or one off it (78913 / 2^18 is log10 2 to 8e-7): the loop
  // corrects it.
  int exponent = ((binary_exponent - 1) * 78913) >> 18;
  for (;;) {
    const int scale = significant_digits - 1 - exponent;
    const int quotient_shift = shift - scale;
    if (scale < 0 || scale >= static_cast<int>(powers_of_five.size()) || quotient_shift < 1 || quotient_shift > 191) {
      return std::nullopt;
    }
    const WideProduct product(significand, powers_of_five[static_cast<std::size_t>(scale)]);
    const std::optional<std::uint64_t> quotient = product.quotient(quotient_shift);
    if (!quotient || *quotient >= largest_rounded) {
      ++exponent;
      continue;
    }
    std::uint64_t digits = *quotient;
    if (digits < smallest_rounded) {
      --exponent;
      continue;
    }
    // Up when the remainder is above half the divisor, or exactly half and the digits are odd.
    if (product.bit(quotient_shift - 1) && (product.any_below(quotient_shift - 1) || (digits & 1U) != 0)) {
      ++digits;
    }
    if (digits == largest_rounded) {
      return DecimalDigits{smallest_rounded, exponent + 1};
    }
    return DecimalDigits{digits, exponent};
  }
}

// Any positive finite value: the exact integer path where it applies, the library otherwise.
RoundedDecimal round_to_significant_digits(long double magnitude, int significant_digits) {
  RoundedDecimal rounded;
  if (const auto exact = round_exactly(magnitude, significant_digits)) {
    const auto written = std::to_chars(rounded.digits.data(), rounded.digits.data() + rounded.digits.size(), exact->digits);
    rounded.count = static_cast<std::size_t>(written.ptr - rounded.digits.data());
    rounded.exponent = exact->exponent;
    return rounded;
  }
  const PreservedFloatingPointEnvironment preserved;
  std::array<char, 64> buffer{};  // d.ddddddddddddddddddddde±xxxx
  const auto converted = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific, significant_digits - 1);
  const std::string_view scientific(buffer.data(), converted.ptr);
  for (const char c : scientific.substr(0, scientific.find('e'))) {
    if (is_digit(c)) {
      rounded.digits.at(rounded.count++) = c;
    }
  }
  const auto exponent_text = scientific.substr(scientific.find('e') + 1);
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), rounded.exponent);
  return rounded;
}

// Clinger's fast path (W. D. Clinger, "How to read floating point numbers accurately", PLDI 1990):
// with at most 19 significant digits and a decimal scale within ±27, the digits and the power of ten
// are both exact, and one multiplication or division rounds the value correctly. Needs the unit at
// full precision rounding to nearest; nothing for any other text or environment.
std::optional<long double> read_exactly(const NumberShape& shape) {
  if (!runs_at_full_precision_to_nearest()) {
    return std::nullopt;
  }
  std::uint64_t mantissa = 0;
  int significant = 0;
  for (const std::string_view digits : {shape.integer_digits, shape.fraction_digits}) {
    for (const char c : digits) {
      if (mantissa == 0 && c == '0') {
        continue;
      }
      if (++significant > 19) {
        return std::nullopt;
      }
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  int exponent = 0;
  if (const std::string_view digits = shape.exponent_digits; !digits.empty()) {
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc{} || exponent > 100) {
      return std::nullopt;
    }
    exponent = shape.exponent_sign == '-' ? -exponent : exponent;
  }
  // The fraction's digits, counted in 64 bits: a text may have more of them than an int holds.
  const std::int64_t scale = exponent - static_cast<std::int64_t>(shape.fraction_digits.size());
  const std::uint64_t power_index = scale >= 0 ? static_cast<std::uint64_t>(scale) : 0 - static_cast<std::uint64_t>(scale);
  if (power_index >= exact_powers_of_ten.size()) {
    return std::nullopt;
  }
  const auto digits = static_cast<long double>(mantissa);
  const long double power = exact_powers_of_ten[power_index];
  const long double magnitude = scale >= 0 ? digits * power : digits / power;
  return shape.sign == '-' ? -magnitude : magnitude;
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

std::string_view decimal_separator() {
  if (const std::string* overridden = separator_override.load(std::memory_order_acquire)) {
    return *overridden;
  }
  static const std::string locale_separator = read_locale_separator();
  return locale_separator;
}

ScopedDecimalSeparator::ScopedDecimalSeparator(std::string_view separator)
    : separator_(separator), enclosing_(separator_override.exchange(&separator_, std::memory_order_acq_rel)) {}

ScopedDecimalSeparator::~ScopedDecimalSeparator() { separator_override.store(enclosing_, std::memory_order_release); }

std::optional<long double> text_to_number(std::string_view text, std::string_view separator) {
  NumberShape shape;
  if (!read_shape(text, separator, shape)) {
    return std::nullopt;
  }
  if (const auto value = read_exactly(shape)) {
    return *value;
  }
  const std::string canonical = canonical_form(shape);
  const PreservedFloatingPointEnvironment preserved;
  const long double value = strtold_l(canonical.c_str(), nullptr, c_locale());
  if (std::isinf(value)) {
    return std::nullopt;
  }
  return value;
}

std::string number_to_text(long double value, std::string_view separator) {
  return number_to_text(value, general_format_digits, separator);
}

std::string number_to_text(long double value, int significant_digits, std::string_view separator) {
  std::string text;
  append_number_text(text, value, significant_digits, separator);
  return text;
}

void append_number_text(std::string& text, long double value, int significant_digits, std::string_view separator) {
  if (std::isnan(value)) {
    text.append("NAN");
    return;
  }
  if (std::isinf(value)) {
    text.append(value < 0 ? "-INF" : "INF");
    return;
  }
  if (value == 0) {
    text.append("0");
    return;
  }
  const RoundedDecimal rounded = round_to_significant_digits(std::fabs(value), significant_digits);
  std::string_view digits = rounded.text();
  digits = digits.substr(0, digits.find_last_not_of('0') + 1);
  const int exponent = rounded.exponent;

  if (value < 0) {
    text.push_back('-');
  }
  const auto digit_count = static_cast<int>(digits.size());
  if (exponent < -4 || exponent >= 15) {
    text.push_back(digits.front());
    if (digit_count > 1) {
      text.append(separator).append(digits.substr(1));
    }
    std::array<char, 8> exponent_text{};  // -4951
    const auto written = std::to_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    text.append("E").append(exponent_text.data(), written.ptr);
  } else if (exponent < 0) {
    text.append("0").append(separator).append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else if (digit_count > exponent + 1) {
    const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
    text.append(digits.substr(0, integer_digits)).append(separator).append(digits.substr(integer_digits));
  } else {
    text.append(digits).append(static_cast<std::size_t>(exponent + 1 - digit_count), '0');
  }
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
