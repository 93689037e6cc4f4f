// Conversions between numbers and the texts a user types and reads, in the decimal separator of the
// user's locale. Independent of the process's C locale (which a GUI toolkit may change), and free of
// floating-point side effects: they leave the fault flags as they found them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nct::platform {

// The decimal separator in force: the user's locale's, from LC_ALL, LC_NUMERIC or LANG as usual
// ("." where that locale is unknown), read on first use; or, while a ScopedDecimalSeparator lives,
// its separator. The text stays valid while that separator is in force.
std::string_view decimal_separator();

// Puts `separator` in force for the whole process while it lives, for tests and the fuzzer that must
// not depend on the machine's locale. Create it before any thread that converts numbers starts, and
// let overrides end in the reverse order of their creation.
class ScopedDecimalSeparator {
 public:
  explicit ScopedDecimalSeparator(std::string_view separator);
  ~ScopedDecimalSeparator();
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

 private:
  std::string separator_;
  const std::string* enclosing_;
};

// Converts a typed number. Accepted: blanks around it (spaces, tabs, line feeds, carriage returns,
// no-break spaces U+00A0 and ideographic spaces U+3000, in UTF-8), an optional "+" or "-", decimal
// digits with at most one `separator` (at least one digit in all), and optionally "E" or "e" with an
// optional sign and at least one digit. A blank inside the number fails. A value too large for long
// double fails; one too small becomes a denormal or zero.
std::optional<long double> text_to_number(std::string_view text,
                                          std::string_view separator = decimal_separator());

// The general format with 15 significant digits: plain notation for 0.0001 <= |value| < 1e15
// ("0.472762909901227", "101", "0"), otherwise scientific ("1.5E-7", "1E15"); trailing zeros dropped;
// "INF", "-INF" and "NAN" for the non-finite values.
std::string number_to_text(long double value, std::string_view separator = decimal_separator());

// The same general format with 1 to 21 significant digits (21 give back the same long double when read).
std::string number_to_text(long double value, int significant_digits,
                           std::string_view separator = decimal_separator());

// Appends that text to `text`, for callers that write many numbers into one buffer.
void append_number_text(std::string& text, long double value, int significant_digits,
                        std::string_view separator = decimal_separator());

// printf's "%<width>.<decimals>f": fixed notation right-aligned in `width` characters, with the given
// separator; a negative zero prints as zero.
std::string format_fixed(long double value, int width, int decimals,
                         std::string_view separator = decimal_separator());

}  // namespace nct::platform
