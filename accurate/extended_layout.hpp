// The fields of an x87 extended long double (64-bit significand with its explicit leading bit, then
// sign and 15-bit biased exponent), read and written by the accurate routines' e^x and ln x.
#pragma once

#include <cstdint>
#include <cstring>

namespace nct::accurate::detail {

inline constexpr int extended_exponent_bias = 16383;

struct ExtendedLayout {
  std::uint64_t significand;
  std::uint16_t sign_and_exponent;
};

inline ExtendedLayout layout_of(long double x) {
  ExtendedLayout bits{};
  std::memcpy(&bits, &x, 10);
  return bits;
}

inline long double from_layout(const ExtendedLayout& bits) {
  long double x = 0;
  std::memcpy(&x, &bits, 10);
  return x;
}

}  // namespace nct::accurate::detail
