// Correctly rounded e^x, ln x and x^y of extended reals from MPFR, and the arguments the tests draw,
// for checking the platform's elementary functions bit for bit.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace nct::testing {

enum class Elementary { exp, ln, power };

// f(x) (f(x, y) for power) rounded to nearest, ties to even, at the 64-bit significand with the
// extended format's exponent range and subnormals, by MPFR.
long double mpfr_reference(Elementary f, long double x, long double y = 0);

// The platform's function.
long double platform_value(Elementary f, long double x, long double y = 0);

// Whether a and b are the same extended real, bit for bit (any two NaNs count as the same).
bool same_bits(long double a, long double b);

// An argument (x, y) for f from a spread over the whole range: random significands with exponents
// over every binade that gives a finite nonzero result or its edges (overflow, underflow, the
// subnormals), arguments next to 1 and to 0 where f is near its Taylor series, and for power integer
// and half-integer exponents and negative bases.
struct Arguments {
  long double x;
  long double y;
};
Arguments draw_arguments(Elementary f, std::mt19937_64& random);

// Checks n arguments of each function drawn from the seed; returns the number of misroundings and
// writes the first few into `report`.
std::int64_t count_misroundings(Elementary f, std::int64_t n, std::uint64_t seed, std::string& report);

}  // namespace nct::testing
