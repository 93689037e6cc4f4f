// The elementary functions e^x, ln x and x^y of 80-bit extended reals, correctly rounded: each result
// is the exact value rounded to nearest, ties to even, at the 64-bit significand, over the whole
// extended range, subnormal results included. Built from integer arithmetic and the IEEE basic
// operations alone (no x87 transcendental instruction, no C library call), so the same argument gives
// the same bits on every processor.
//
// Method (Ziv's strategy, A. Ziv, "Fast evaluation of elementary mathematical functions with correctly
// rounded last bit", ACM TOMS 17, 1991): an evaluation in 128-bit fixed point with a bound on its
// error; when the bound leaves the rounding in doubt, the same evaluation in 256-bit fixed point; for
// x^y, whose exact value can itself be a rounding boundary, then an exact evaluation of the rational
// cases. exp reduces x = (64k + j) ln 2 / 64 + r, 0 <= r < ln 2 / 64, with a table of 2^(j/64) and a
// Taylor series of e^r; ln takes x = 2^e m and a table of c close to 1/m (J.-M. Muller, "Elementary
// Functions", 3rd ed., 2016, ch. 6), then the series of ln(1 + z) for z = m c - 1, |z| < 2^-7, with
// the result carried relative to z where ln x is small; x^y = e^(y ln x), with ln x carried to full
// fixed-point precision. Checked against MPFR on 10^7 arguments over the whole range and on cases
// built next to rounding boundaries (tests/elementary_functions_test.cpp).
//
// Special values and IEEE flags as the C99 functions expl, logl and powl (Annex F): overflow raises
// the overflow flag, ln 0 and 0^(negative) the division-by-zero flag, ln of a negative number and a
// negative base with a non-integer exponent the invalid flag; a zero base with a positive exponent
// gives 0 (-0 for a negative zero and an odd exponent).
#pragma once

namespace nct::platform {

// e^x.
long double exp(long double x);

// The natural logarithm ln x.
long double ln(long double x);

// x^y.
long double power(long double x, long double y);

}  // namespace nct::platform
