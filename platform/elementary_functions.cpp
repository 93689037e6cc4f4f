#include "platform/elementary_functions.hpp"

#include "platform/elementary_tables.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace nct::platform {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the functions are written for the x87 80-bit extended format");

namespace tables = elementary_tables;
using Word = std::uint64_t;
using DoubleWord = unsigned __int128;
using SignedDoubleWord = __int128;

constexpr int exponent_bias = 16383;
constexpr int max_exponent = 16383;         // 2^max_exponent <= every finite value < 2^(max_exponent+1)
constexpr int min_normal_exponent = -16382;
constexpr int min_subnormal_exponent = -16445;  // the weight of a subnormal's last bit

// ---------------------------------------------------------------------------------------------
// The parts of an extended real: value = significand * 2^(exponent - 63), the significand's top bit
// set (subnormals are normalised here).

struct Parts {
  bool negative;
  int exponent;
  Word significand;
};

struct Layout {
  Word significand;
  std::uint16_t sign_and_exponent;
};

Layout layout_of(long double x) {
  Layout bits{};
  std::memcpy(&bits, &x, 10);
  return bits;
}

long double from_layout(bool negative, int biased_exponent, Word significand) {
  const Layout bits{significand,
                    static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | static_cast<unsigned>(biased_exponent))};
  long double x = 0;
  std::memcpy(&x, &bits, 10);
  return x;
}

// For finite nonzero x.
[[gnu::always_inline]] inline Parts parts_of(long double x) {
  const Layout bits = layout_of(x);
  const bool negative = (bits.sign_and_exponent & 0x8000U) != 0;
  const int biased = bits.sign_and_exponent & 0x7FFF;
  if (biased == 0) {
    const int shift = std::countl_zero(bits.significand);
    return {negative, min_normal_exponent - shift, bits.significand << shift};
  }
  return {negative, biased - exponent_bias, bits.significand};
}

bool is_integer(const Parts& y) {
  if (y.exponent >= 63) {
    return true;
  }
  if (y.exponent < 0) {
    return false;
  }
  return (y.significand << (y.exponent + 1)) == 0;
}

bool is_odd_integer(const Parts& y) {
  return is_integer(y) && y.exponent <= 63 && ((y.significand >> (63 - y.exponent)) & 1U) != 0;
}

// Results that raise the IEEE flags the C library raises for them.
long double overflowed(bool negative) {
  volatile long double huge = std::numeric_limits<long double>::max();
  const long double infinity = huge * huge;
  return negative ? -infinity : infinity;
}

long double underflowed(bool negative) {
  volatile long double tiny = std::numeric_limits<long double>::min();
  const long double zero = tiny * tiny;
  return negative ? -zero : zero;
}

void raise_underflow() {
  volatile long double tiny = std::numeric_limits<long double>::min();
  tiny = tiny * tiny;
}

long double pole(bool negative) {
  volatile long double zero = 0;
  return (negative ? -1.0L : 1.0L) / zero;
}

// The x87 unit's default NaN, which has its sign bit set, or its positive twin.
long double invalid(bool positive) {
  volatile long double zero = 0;
  const long double nan = zero * std::numeric_limits<long double>::infinity();
  return positive ? std::fabs(nan) : nan;
}

// ---------------------------------------------------------------------------------------------
// Signed fixed point in N 64-bit words, two's complement, least significant word first: 15 integer
// bits and 64 N - 16 fractional bits. Products are truncated, so each costs at most one unit in the
// last place.

template <int N>
struct Fixed {
  std::array<Word, N> w{};
};

constexpr int fraction_bits(int words) { return 64 * words - 16; }

template <int N>
[[gnu::always_inline]] inline Fixed<N> load(const tables::Constant& c) {
  Fixed<N> f;
  for (int k = 0; k < N; ++k) {
    f.w[N - 1 - k] = c[k];
  }
  return f;
}

template <int N>
[[gnu::always_inline]] inline bool is_negative(const Fixed<N>& a) {
  return (a.w[N - 1] >> 63) != 0;
}

template <int N>
bool is_zero(const Fixed<N>& a) {
  return std::ranges::all_of(a.w, [](Word word) { return word == 0; });
}

template <int N>
[[gnu::always_inline]] inline Fixed<N> add(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> sum;
  Word carry = 0;
  for (int k = 0; k < N; ++k) {
    const DoubleWord t = static_cast<DoubleWord>(a.w[k]) + b.w[k] + carry;
    sum.w[k] = static_cast<Word>(t);
    carry = static_cast<Word>(t >> 64);
  }
  return sum;
}

template <int N>
[[gnu::always_inline]] inline Fixed<N> negate(const Fixed<N>& a) {
  Fixed<N> result;
  Word carry = 1;
  for (int k = 0; k < N; ++k) {
    const DoubleWord t = static_cast<DoubleWord>(~a.w[k]) + carry;
    result.w[k] = static_cast<Word>(t);
    carry = static_cast<Word>(t >> 64);
  }
  return result;
}

template <int N>
[[gnu::always_inline]] inline Fixed<N> subtract(const Fixed<N>& a, const Fixed<N>& b) {
  return add(a, negate(b));
}

template <int N>
[[gnu::always_inline]] inline Fixed<N> magnitude(const Fixed<N>& a) {
  return is_negative(a) ? negate(a) : a;
}

// The product of two magnitudes below 2^15, in words of the full product shifted to the fixed point.
template <int N>
Fixed<N> multiply_magnitudes(const Fixed<N>& a, const Fixed<N>& b) {
  std::array<Word, static_cast<std::size_t>(2 * N)> product{};
  for (int i = 0; i < N; ++i) {
    Word carry = 0;
    for (int j = 0; j < N; ++j) {
      const DoubleWord t = static_cast<DoubleWord>(a.w[i]) * b.w[j] + product[i + j] + carry;
      product[i + j] = static_cast<Word>(t);
      carry = static_cast<Word>(t >> 64);
    }
    product[i + N] = carry;
  }
  Fixed<N> result;  // the product shifted right by 64 N - 16 bits
  for (int k = 0; k < N; ++k) {
    result.w[k] = (product[N - 1 + k] >> 48) | (product[N + k] << 16);
  }
  return result;
}

// The same for two words, written out: the compiler keeps it in registers.
template <>
[[gnu::always_inline]] inline Fixed<2> multiply_magnitudes(const Fixed<2>& a, const Fixed<2>& b) {
  const DoubleWord low_low = static_cast<DoubleWord>(a.w[0]) * b.w[0];
  const DoubleWord low_high = static_cast<DoubleWord>(a.w[0]) * b.w[1];
  const DoubleWord high_low = static_cast<DoubleWord>(a.w[1]) * b.w[0];
  const DoubleWord high_high = static_cast<DoubleWord>(a.w[1]) * b.w[1];
  const DoubleWord middle = (low_low >> 64) + static_cast<Word>(low_high) + static_cast<Word>(high_low);
  const DoubleWord high = high_high + (low_high >> 64) + (high_low >> 64) + (middle >> 64);
  const DoubleWord result = (high << 16) | (static_cast<Word>(middle) >> 48);
  return {{static_cast<Word>(result), static_cast<Word>(result >> 64)}};
}

template <int N>
[[gnu::always_inline]] inline Fixed<N> multiply(const Fixed<N>& a, const Fixed<N>& b) {
  const Fixed<N> product = multiply_magnitudes(magnitude(a), magnitude(b));
  return is_negative(a) != is_negative(b) ? negate(product) : product;
}

// a shifted left by `shift` bits (right for a negative shift, the bits shifted out dropped), for a
// non-negative a whose value stays in range.
template <int N>
Fixed<N> shifted(const Fixed<N>& a, int shift) {
  Fixed<N> result;
  if (shift >= 0) {
    const int words = shift / 64;
    const int bits = shift % 64;
    for (int k = N - 1; k >= words; --k) {
      Word word = a.w[k - words] << bits;
      if (bits != 0 && k - words - 1 >= 0) {
        word |= a.w[k - words - 1] >> (64 - bits);
      }
      result.w[k] = word;
    }
  } else {
    const int words = -shift / 64;
    const int bits = -shift % 64;
    for (int k = 0; k + words < N; ++k) {
      Word word = a.w[k + words] >> bits;
      if (bits != 0 && k + words + 1 < N) {
        word |= a.w[k + words + 1] << (64 - bits);
      }
      result.w[k] = word;
    }
  }
  return result;
}

// v * 2^shift, for a v whose magnitude times 2^shift stays below 2^(64 N - 1).
template <int N>
Fixed<N> from_integer(SignedDoubleWord v, int shift) {
  const DoubleWord m = v < 0 ? -static_cast<DoubleWord>(v) : static_cast<DoubleWord>(v);
  Fixed<N> f;
  f.w[0] = static_cast<Word>(m);
  f.w[1] = static_cast<Word>(m >> 64);
  f = shifted(f, shift);
  return v < 0 ? negate(f) : f;
}

// k c for a positive five-word constant c, with k c below 2^15 in magnitude, from c's first N + 1
// words (exact to 64 N + 48 fractional bits), then truncated to N words.
template <int N>
Fixed<N> times_integer(std::int64_t k, const tables::Constant& c) {
  constexpr int words = N + 1 < 5 ? N + 1 : 5;
  const Word m = k < 0 ? static_cast<Word>(0) - static_cast<Word>(k) : static_cast<Word>(k);
  std::array<Word, words> product{};
  Word carry = 0;
  for (int i = words - 1; i >= 0; --i) {  // c[words - 1] is the least significant word used
    const DoubleWord t = static_cast<DoubleWord>(c[i]) * m + carry;
    product[words - 1 - i] = static_cast<Word>(t);
    carry = static_cast<Word>(t >> 64);
  }
  Fixed<N> f;
  for (int j = 0; j < N; ++j) {
    f.w[j] = product[words - N + j];
  }
  return k < 0 ? negate(f) : f;
}

// x as fixed point, for |x| < 2^14; bits below the last fractional bit are dropped.
template <int N>
Fixed<N> from_long_double(const Parts& x) {
  Fixed<N> f;
  if constexpr (N == 2) {
    const int shift = x.exponent - 63 + fraction_bits(N);  // below 64
    const DoubleWord v = shift >= 0    ? static_cast<DoubleWord>(x.significand) << shift
                         : shift > -64 ? static_cast<DoubleWord>(x.significand >> -shift)
                                       : 0;
    f = {{static_cast<Word>(v), static_cast<Word>(v >> 64)}};
  } else {
    f.w[0] = x.significand;
    f = shifted(f, x.exponent - 63 + fraction_bits(N));
  }
  return x.negative ? negate(f) : f;
}

// Position of the highest set bit of a nonzero non-negative a.
template <int N>
int leading_bit(const Fixed<N>& a) {
  for (int k = N - 1; k >= 0; --k) {
    if (a.w[k] != 0) {
      return 64 * k + 63 - std::countl_zero(a.w[k]);
    }
  }
  return -1;
}

Word saturating_shift_left(Word v, int shift) {
  if (v == 0) {
    return 0;
  }
  if (shift >= std::countl_zero(v)) {
    return std::numeric_limits<Word>::max();
  }
  return v << shift;
}

// ---------------------------------------------------------------------------------------------
// Rounding. magnitude * 2^unit_exponent is within `error` units of the exact value. The result is the
// extended real nearest to it, if every value within the error rounds to the same one (or `force`).

template <int N>
std::optional<long double> round_to_extended(Fixed<N> magnitude_value, std::int64_t unit_exponent, Word error,
                                             bool negative, bool force) {
  const int top = leading_bit(magnitude_value);
  if (top < 0) {
    return negative ? -0.0L : 0.0L;
  }
  std::int64_t exponent = top + unit_exponent;
  if constexpr (N == 2) {
    // The usual case, a normal result that rounds to a normal result, in one double word.
    if (exponent >= min_normal_exponent && exponent < max_exponent) {
      const int shift = 127 - top;
      const DoubleWord v = ((static_cast<DoubleWord>(magnitude_value.w[1]) << 64) | magnitude_value.w[0]) << shift;
      const Word scaled_error = saturating_shift_left(error, shift);
      const auto rest = static_cast<Word>(v);
      constexpr Word halfway = Word{1} << 63;
      const Word distance = rest >= halfway ? rest - halfway : halfway - rest;
      if (distance <= scaled_error && !force) {
        if (scaled_error != 0) {
          return std::nullopt;
        }
      }
      if (distance > scaled_error) {
        Word significand = static_cast<Word>(v >> 64);
        if (rest > halfway && ++significand == 0) {
          return from_layout(negative, static_cast<int>(exponent + 1 + exponent_bias), Word{1} << 63);
        }
        return from_layout(negative, static_cast<int>(exponent + exponent_bias), significand);
      }
    }
  }
  if (exponent > max_exponent) {
    return overflowed(negative);
  }
  if (exponent < min_subnormal_exponent - 1) {
    return underflowed(negative);
  }
  // Bits kept: 64, fewer for subnormal results (none for a value below the smallest subnormal).
  const int kept = exponent >= min_normal_exponent ? 64 : static_cast<int>(64 - (min_normal_exponent - exponent));
  const int shift = (64 * N - 1 - top) - (64 - kept);
  if (shift >= 0) {
    magnitude_value = shifted(magnitude_value, shift);
    error = saturating_shift_left(error, shift);
  } else {
    const Fixed<N> kept_part = shifted(magnitude_value, shift);
    const bool lost = !is_zero(subtract(magnitude_value, shifted(kept_part, -shift)));
    magnitude_value = kept_part;
    error = (error >> -shift) + (lost ? 1 : 0);
  }
  Word significand = magnitude_value.w[N - 1];

  // The rest below the significand against the halfway point 1000...0.
  Fixed<N> rest = magnitude_value;
  rest.w[N - 1] = 0;
  Fixed<N> halfway;
  halfway.w[N - 2] = Word{1} << 63;
  const Fixed<N> beyond = subtract(rest, halfway);  // no borrow into the top word: rest < 2^(64 N - 64)
  Fixed<N> distance = beyond;
  const bool below = (beyond.w[N - 1] >> 63) != 0;
  if (below) {
    distance = negate(beyond);
  }
  bool near = distance.w[0] <= error;
  for (int k = 1; k < N; ++k) {
    near = near && distance.w[k] == 0;
  }
  const bool tie = is_zero(distance);
  if (near && error != 0 && !force) {
    return std::nullopt;
  }
  const bool up = tie ? (significand & 1U) != 0 : !below;
  if (kept < 64 && (error != 0 || !is_zero(rest))) {
    raise_underflow();
  }
  if (up) {
    ++significand;
    if (significand == 0) {
      significand = Word{1} << 63;
      ++exponent;
      if (exponent > max_exponent) {
        return overflowed(negative);
      }
    }
  }
  if (kept < 64) {
    return from_layout(negative, (significand >> 63) != 0 ? 1 : 0, significand);
  }
  return from_layout(negative, static_cast<int>(exponent + exponent_bias), significand);
}

// A value v * 2^exponent with v in fixed point, and a bound on its error in units of v's last place.
template <int N>
struct Scaled {
  Fixed<N> value;
  std::int64_t exponent;
  Word error;
};

// ---------------------------------------------------------------------------------------------
// e^w for fixed-point |w| < 2^14 given within w_error units: 2^k m with 1 <= m < 2.

// Taylor terms of e^r: r^d / d! < 2^-(64 N - 16) for r < ln 2 / 4096.
constexpr int exp_terms(int words) { return words == 2 ? 8 : 16; }

template <int N>
Scaled<N> exp_core(const Fixed<N>& w, Word w_error) {
  // k = floor(w 4096 / ln 2), first from w's top word (2^-48 units), then exactly.
  constexpr SignedDoubleWord steps_per_unit = 25380159564675;  // 4096 / ln 2 in units of 2^-32
  std::int64_t k = static_cast<std::int64_t>(
      (static_cast<SignedDoubleWord>(static_cast<std::int64_t>(w.w[N - 1])) * steps_per_unit) >> 80);
  Fixed<N> r = subtract(w, times_integer<N>(k, tables::ln2_over_4096));
  const Fixed<N> step = load<N>(tables::ln2_over_4096);
  while (is_negative(r)) {
    r = add(r, step);
    --k;
  }
  for (Fixed<N> next = subtract(r, step); !is_negative(next); next = subtract(r, step)) {
    r = next;
    ++k;
  }
  Fixed<N> p = load<N>(tables::inverse_factorials[exp_terms(N) - 1]);
  int n = exp_terms(N) - 2;
  if constexpr (N == 2) {
    // The terms from r^4 / 4! on (below 2^-54.6) in single words, in units of 2^-64, then
    // multiplied by r in two words: s = 1/4! + r (1/5! + r (1/6! + r / 7!)), p = 1/3! + r s.
    const auto in_single_word = [](const Fixed<2>& v) { return (v.w[1] << 16) | (v.w[0] >> 48); };
    const Word r_single = in_single_word(r);
    Word s = in_single_word(p);
    for (; n >= 4; --n) {
      s = static_cast<Word>((static_cast<DoubleWord>(s) * r_single) >> 64) +
          in_single_word(load<2>(tables::inverse_factorials[n]));
    }
    const DoubleWord r_low_s = (static_cast<DoubleWord>(r.w[0]) * s) >> 64;
    const DoubleWord r_s = static_cast<DoubleWord>(r.w[1]) * s + r_low_s;  // r s in units of 2^-112
    p = add(Fixed<2>{{static_cast<Word>(r_s), static_cast<Word>(r_s >> 64)}}, load<2>(tables::inverse_factorials[n]));
    --n;
  }
  for (; n >= 0; --n) {
    p = add(multiply_magnitudes(p, r), load<N>(tables::inverse_factorials[n]));
  }
  // e^w = 2^(k / 4096) e^r = 2^floor(k / 4096) 2^(j1 / 64) 2^(j2 / 4096) e^r.
  const Fixed<N> table_factor = multiply_magnitudes(load<N>(tables::exp2_sixty_fourths[(k >> 6) & 63]),
                                                    load<N>(tables::exp2_fine_steps[k & 63]));
  const Fixed<N> m = multiply_magnitudes(table_factor, p);
  return {m, (k >> 12) - fraction_bits(N), 64 + 4 * w_error};
}

// ---------------------------------------------------------------------------------------------
// ln x for finite positive x: a signed fixed-point value times a power of two.

// Terms of ln(1 + z) / z: |z|^d / (d + 1) < 2^-(64 N - 16) for |z| < 2^-13.9.
constexpr int log_terms(int words) { return words == 2 ? 8 : 16; }

constexpr int log_step_limit = 130;  // |t| of the second reduction's factor 1 - t / 2^14

// ln x for x next to 1 (|z| < 2^-14 for z = x - 1 = z_units / 2^73), carried relative to z:
// ln x = z q(z), q(z) = sum (-z)^n / (n + 1).
template <int N>
Scaled<N> ln_next_to_one(SignedDoubleWord z_units) {
  const Fixed<N> minus_z = from_integer<N>(-z_units, fraction_bits(N) - 73);
  Fixed<N> q = load<N>(tables::inverse_integers[log_terms(N) - 1]);
  for (int n = log_terms(N) - 2; n >= 0; --n) {
    q = add(multiply(q, minus_z), load<N>(tables::inverse_integers[n]));
  }
  const DoubleWord z_magnitude = static_cast<DoubleWord>(z_units < 0 ? -z_units : z_units);
  const auto high = static_cast<Word>(z_magnitude >> 64);
  const int top = high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<Word>(z_magnitude));
  const Fixed<N> z_normalised = from_integer<N>(z_units, fraction_bits(N) - top);  // in [1, 2)
  return {multiply(z_normalised, q), top - 73 - fraction_bits(N), 64};
}

template <int N>
Scaled<N> ln_core(const Parts& x) {
  const unsigned row_index = static_cast<unsigned>(x.significand >> 56) - 128;
  const tables::LogRow& row = tables::log_rows[row_index];
  const std::int64_t e = x.exponent + row.exponent_adjustment;
  // First reduction: z1 = m c - 1 = (significand * multiplier - 2^73) / 2^73, exactly, |z1| < 2^-7.
  const SignedDoubleWord z1_units =
      static_cast<SignedDoubleWord>(static_cast<DoubleWord>(x.significand) * row.multiplier) -
      (static_cast<SignedDoubleWord>(1) << 73);
  constexpr SignedDoubleWord next_to_one = static_cast<SignedDoubleWord>(1) << 59;  // 2^-14 in z1 units
  if (e == 0 && (row_index == 0 || row_index == 127) && z1_units < next_to_one && z1_units > -next_to_one) {
    return ln_next_to_one<N>(z1_units);  // here m c = x
  }
  // Second: (1 + z1)(1 - t / 2^14) = 1 + z2, t the whole number below 2^14 z1 / (1 + z1) (from
  // z1 (1 - z1) - 2^-20 in units of 2^-86: z1^3 and the coarse z1 are within the margin), so that
  // 0 <= z2 < 2^-13.9; z2 = (2^14 z1_units - 2^73 t - t z1_units) / 2^87, exactly.
  const SignedDoubleWord z1_coarse = z1_units >> 30;
  const SignedDoubleWord t_scaled =
      (z1_coarse << 43) - z1_coarse * z1_coarse - (static_cast<SignedDoubleWord>(1) << 66);
  const auto t = static_cast<std::int64_t>(t_scaled >> 72);
  const SignedDoubleWord z2_units = (z1_units << 14) - (static_cast<SignedDoubleWord>(t) << 73) - z1_units * t;
  const Fixed<N> z = from_integer<N>(z2_units, fraction_bits(N) - 87);
  // ln(1 + z2) = z2 q, q = 1 - z2 (1/2 - z2 (1/3 - ...)), every partial sum positive.
  Fixed<N> q = load<N>(tables::inverse_integers[log_terms(N) - 1]);
  for (int n = log_terms(N) - 2; n >= 0; --n) {
    q = subtract(load<N>(tables::inverse_integers[n]), multiply_magnitudes(q, z));
  }
  const Fixed<N> log_x =
      add(add(add(times_integer<N>(e, tables::ln2), load<N>(row.minus_log)),
              load<N>(tables::log_fine_steps[t + log_step_limit])),
          multiply_magnitudes(z, q));
  return {log_x, -fraction_bits(N), 64};
}

template <int N>
std::optional<long double> rounded(const Scaled<N>& v, bool force) {
  const bool negative = is_negative(v.value);
  return round_to_extended(magnitude(v.value), v.exponent, v.error, negative, force);
}

// ---------------------------------------------------------------------------------------------
// x^y for finite positive x other than 1 and finite nonzero y, as e^(y ln x).

template <int N>
std::optional<long double> power_attempt(const Parts& x, const Parts& y, bool negative, bool force) {
  const Scaled<N> log_x = ln_core<N>(x);
  // w = y ln x = (y's significand * |ln x value|) * 2^(y.exponent - 63 + log_x.exponent + F).
  const Fixed<N> log_magnitude = magnitude(log_x.value);
  Fixed<N + 1> product;
  Word carry = 0;
  for (int k = 0; k < N; ++k) {
    const DoubleWord t = static_cast<DoubleWord>(log_magnitude.w[k]) * y.significand + carry;
    product.w[k] = static_cast<Word>(t);
    carry = static_cast<Word>(t >> 64);
  }
  product.w[N] = carry;
  const bool w_negative = y.negative != is_negative(log_x.value);
  const std::int64_t shift = y.exponent - 63 + log_x.exponent + fraction_bits(N);
  const std::int64_t top = leading_bit(product) + shift;  // |w| >= 2^(top - F)
  if (top - fraction_bits(N) >= 14) {
    return w_negative ? underflowed(negative) : overflowed(negative);
  }
  Fixed<N> w;
  if (shift > -static_cast<std::int64_t>(64 * (N + 1))) {
    const Fixed<N + 1> w_wide = shifted(product, static_cast<int>(shift));
    for (int k = 0; k < N; ++k) {
      w.w[k] = w_wide.w[k];
    }
  }
  if (w_negative) {
    w = negate(w);
  }
  // |y| 2^(log_x.exponent + F) < 2^(y.exponent + 1 + log_x.exponent + F) scales ln x's error.
  const std::int64_t error_shift = y.exponent + 1 + log_x.exponent + fraction_bits(N);
  constexpr Word error_cap = Word{1} << 40;  // far beyond any error of a w in range
  const Word scaled_error =
      error_shift >= 0 ? saturating_shift_left(log_x.error, static_cast<int>(std::min<std::int64_t>(error_shift, 64)))
                       : (error_shift <= -64 ? 0 : log_x.error >> -error_shift);
  const Word w_error = std::min(scaled_error, error_cap) + 2;
  const Scaled<N> result = exp_core<N>(w, w_error);
  return round_to_extended(result.value, result.exponent, result.error, negative, force);
}

// Whether s is exactly the square root of x (both finite and positive).
bool is_exact_square_root(long double s, long double x) {
  const Parts root = parts_of(s);
  const Parts square = parts_of(x);
  const int shift = square.exponent - 2 * root.exponent + 63;
  if (shift != 63 && shift != 64) {
    return false;
  }
  return static_cast<DoubleWord>(root.significand) * root.significand ==
         static_cast<DoubleWord>(square.significand) << shift;
}

// x^y correctly rounded where its exact value is a dyadic rational that can lie on a rounding
// boundary: x^(1/2^j) exact for the j that makes y 2^j whole, and then that power exactly, in
// integers. Nothing where x^y is irrational or needs more bits than a boundary can have.
std::optional<long double> exact_power(long double x, long double y, bool negative) {
  for (int halvings = 0; !is_integer(parts_of(y)); ++halvings) {
    const long double root = std::sqrt(x);
    if (halvings == 64 || !is_exact_square_root(root, x)) {
      return std::nullopt;
    }
    x = root;
    y = 2 * y;
  }
  const Parts base = parts_of(x);
  const Parts exponent = parts_of(y);
  if (exponent.exponent > 20) {
    return std::nullopt;
  }
  const std::int64_t whole = static_cast<std::int64_t>(exponent.significand >> (63 - exponent.exponent)) *
                             (exponent.negative ? -1 : 1);
  const int trailing = std::countr_zero(base.significand);
  const Word odd = base.significand >> trailing;
  const std::int64_t binary_exponent = base.exponent - 63 + trailing;
  DoubleWord value = 1;
  if (odd != 1) {
    if (whole < 0 || whole > 64) {
      return std::nullopt;
    }
    for (std::int64_t k = 0; k < whole; ++k) {
      value *= odd;
      if (value >> 80 != 0) {
        return std::nullopt;
      }
    }
  }
  Fixed<2> exact;
  exact.w[0] = static_cast<Word>(value);
  exact.w[1] = static_cast<Word>(value >> 64);
  return round_to_extended(exact, binary_exponent * whole, 0, negative, true);
}

}  // namespace

long double exp(long double x) {
  if (std::isnan(x)) {
    return x + x;
  }
  if (x == 0) {
    return 1;
  }
  if (std::isinf(x)) {
    return x > 0 ? x : 0.0L;
  }
  const Parts parts = parts_of(x);
  if (parts.exponent >= 14) {
    return parts.negative ? underflowed(false) : overflowed(false);
  }
  if (const std::optional<long double> fast = rounded(exp_core<2>(from_long_double<2>(parts), 1), false)) {
    return *fast;
  }
  if (const std::optional<long double> slow = rounded(exp_core<4>(from_long_double<4>(parts), 1), false)) {
    return *slow;
  }
  return *rounded(exp_core<4>(from_long_double<4>(parts), 1), true);
}

long double ln(long double x) {
  if (std::isnan(x)) {
    return x + x;
  }
  if (x == 0) {
    return pole(true);
  }
  if (x < 0) {
    return invalid(true);
  }
  if (std::isinf(x) || x == 1) {
    return x == 1 ? 0.0L : x;
  }
  const Parts parts = parts_of(x);
  if (const std::optional<long double> fast = rounded(ln_core<2>(parts), false)) {
    return *fast;
  }
  if (const std::optional<long double> slow = rounded(ln_core<4>(parts), false)) {
    return *slow;
  }
  return *rounded(ln_core<4>(parts), true);
}

long double power(long double x, long double y) {
  if (y == 0 || x == 1) {
    return 1;
  }
  if (std::isnan(x) || std::isnan(y)) {
    return x + y;
  }
  if (std::isinf(y)) {
    const long double size = std::fabs(x);
    if (size == 1) {
      return 1;
    }
    return (size < 1) == (y < 0) ? std::numeric_limits<long double>::infinity() : 0.0L;
  }
  const Parts exponent = parts_of(y);
  const bool odd = is_odd_integer(exponent);
  if (x == 0) {
    if (y < 0) {
      return pole(odd && std::signbit(x));
    }
    return odd ? x : 0.0L;
  }
  if (std::isinf(x)) {
    const bool negative = odd && x < 0;
    if (y < 0) {
      return negative ? -0.0L : 0.0L;
    }
    return negative ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity();
  }
  bool negative = false;
  if (x < 0) {
    if (!is_integer(exponent)) {
      return invalid(false);
    }
    negative = odd;
    x = -x;
  }
  const Parts base = parts_of(x);
  if (const std::optional<long double> fast = power_attempt<2>(base, exponent, negative, false)) {
    return *fast;
  }
  if (const std::optional<long double> slow = power_attempt<4>(base, exponent, negative, false)) {
    return *slow;
  }
  if (const std::optional<long double> exact = exact_power(x, y, negative)) {
    return *exact;
  }
  return *power_attempt<4>(base, exponent, negative, true);
}

}  // namespace nct::platform
