#include "support/mpfr_reference.hpp"

#include "platform/elementary_functions.hpp"

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace nct::testing {
namespace {

// The extended format in MPFR's terms: 64-bit precision, values 0.1b x 2^e with e up to 16384, and
// the smallest subnormal 2^-16445 = 0.1b x 2^-16444.
constexpr mpfr_exp_t extended_emin = -16444;
constexpr mpfr_exp_t extended_emax = 16384;

class ExtendedRange {
 public:
  ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(extended_emin);
    mpfr_set_emax(extended_emax);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

long double uniform(std::mt19937_64& random, long double low, long double high) {
  // 64 random significand bits.
  const long double unit = static_cast<long double>(random()) * 0x1p-64L;
  return low + (high - low) * unit;
}

long double random_significand(std::mt19937_64& random) {
  return static_cast<long double>(random() | (std::uint64_t{1} << 63)) * 0x1p-64L;  // in [0.5, 1)
}

int random_int(std::mt19937_64& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
}

}  // namespace

long double mpfr_reference(Elementary f, long double x, long double y) {
  const ExtendedRange range;
  mpfr_t a;
  mpfr_t b;
  mpfr_t r;
  mpfr_inits2(64, a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(a, x, MPFR_RNDN);
  mpfr_set_ld(b, y, MPFR_RNDN);
  int ternary = 0;
  switch (f) {
    case Elementary::exp:
      ternary = mpfr_exp(r, a, MPFR_RNDN);
      break;
    case Elementary::ln:
      ternary = mpfr_log(r, a, MPFR_RNDN);
      break;
    case Elementary::power:
      ternary = mpfr_pow(r, a, b, MPFR_RNDN);
      break;
  }
  mpfr_subnormalize(r, ternary, MPFR_RNDN);
  const long double value = mpfr_get_ld(r, MPFR_RNDN);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return value;
}

long double platform_value(Elementary f, long double x, long double y) {
  switch (f) {
    case Elementary::exp:
      return platform::exp(x);
    case Elementary::ln:
      return platform::ln(x);
    case Elementary::power:
      break;
  }
  return platform::power(x, y);
}

bool same_bits(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b);
  }
  return std::memcmp(&a, &b, 10) == 0;
}

Arguments draw_arguments(Elementary f, std::mt19937_64& random) {
  const int kind = random_int(random, 0, 9);
  switch (f) {
    case Elementary::exp:
      if (kind < 5) {  // the whole range of finite nonzero results and its edges
        return {uniform(random, -11410.0L, 11360.0L), 0};
      }
      if (kind < 8) {  // every binade of small arguments
        const long double x = std::ldexp(random_significand(random), random_int(random, -70, 4));
        return {(random() & 1U) != 0 ? -x : x, 0};
      }
      return {uniform(random, -11400.0L, -11350.0L), 0};  // the subnormal results
    case Elementary::ln:
      if (kind < 6) {  // every binade, subnormals included
        return {std::ldexp(random_significand(random), random_int(random, -16444, 16384)), 0};
      }
      if (kind < 9) {  // next to 1
        const long double d = std::ldexp(random_significand(random), random_int(random, -64, -1));
        return {(random() & 1U) != 0 ? 1 + d : 1 - d / 2, 0};
      }
      return {uniform(random, 0.5L, 2.0L), 0};
    case Elementary::power:
      break;
  }
  if (kind < 3) {  // bases over the whole range, exponents that keep x^y finite and nonzero or near
    const long double x = std::ldexp(random_significand(random), random_int(random, -16444, 16384));
    const long double log2_x = std::log2(x);
    const long double y = log2_x == 0 ? 1 : uniform(random, -16500.0L, 16400.0L) / log2_x;
    return {x, y};
  }
  if (kind < 5) {  // bases of the calculator's (1 - x)^b: (0, 1], moderate exponents
    return {uniform(random, 0.0L, 1.0L), std::ldexp(random_significand(random), random_int(random, -8, 12))};
  }
  if (kind < 7) {  // bases next to 1 with large exponents
    const long double d = std::ldexp(random_significand(random), random_int(random, -64, -1));
    const long double x = (random() & 1U) != 0 ? 1 + d : 1 - d / 2;
    return {x, std::ldexp(uniform(random, -1.0L, 1.0L), random_int(random, 0, 80))};
  }
  if (kind < 9) {  // integer and half-integer exponents, negative bases
    const long double x = std::ldexp(uniform(random, -2.0L, 2.0L), random_int(random, -40, 40));
    const long double y = static_cast<long double>(random_int(random, -300, 300)) * (kind == 7 ? 1.0L : 0.5L);
    return {x, y};
  }
  return {uniform(random, 0.0L, 3.0L), uniform(random, -50.0L, 50.0L)};
}

std::int64_t count_misroundings(Elementary f, std::int64_t n, std::uint64_t seed, std::string& report) {
  std::mt19937_64 random(seed);
  std::int64_t misroundings = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const Arguments a = draw_arguments(f, random);
    const long double ours = platform_value(f, a.x, a.y);
    const long double reference = mpfr_reference(f, a.x, a.y);
    if (!same_bits(ours, reference)) {
      if (++misroundings <= 5) {
        char line[160];
        std::snprintf(line, sizeof line, "f%d(%La, %La) = %La, MPFR %La\n", static_cast<int>(f), a.x, a.y, ours,
                      reference);
        report += line;
      }
    }
  }
  return misroundings;
}

}  // namespace nct::testing
