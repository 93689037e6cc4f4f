// The series of atanh(w) = w + w³ Σ_(n>=0) w^(2n)/(2n+3) beyond its first term, for ln(1+z) =
// 2 atanh(z/(2+z)) where z/(2+z) is small: the beta functions' front (poisson_series.cpp) and ρ^(df/2)
// (hermite_series.cpp).
//
// Domain: w² up to 1/9 (|w| <= 1/3, z from -1/2 to 1). Method: the sum (at least 1/3) taken forward
// until its terms fall below 2^-70, at most 21 terms, few for small w, each 1/(2n+3) to 64 bits.
#pragma once

#include "accurate/negligible_term.hpp"

#include <array>
#include <cstddef>

namespace nct::accurate::detail {

// 1/(2n+3), n = 0..24.
inline constexpr std::array<long double, 25> odd_reciprocals{
    3.33333333333333333333333333333333333e-1L,  2.00000000000000000000000000000000000e-1L,
    1.42857142857142857142857142857142857e-1L,  1.11111111111111111111111111111111111e-1L,
    9.09090909090909090909090909090909091e-2L,  7.69230769230769230769230769230769231e-2L,
    6.66666666666666666666666666666666667e-2L,  5.88235294117647058823529411764705882e-2L,
    5.26315789473684210526315789473684211e-2L,  4.76190476190476190476190476190476190e-2L,
    4.34782608695652173913043478260869565e-2L,  4.00000000000000000000000000000000000e-2L,
    3.70370370370370370370370370370370370e-2L,  3.44827586206896551724137931034482759e-2L,
    3.22580645161290322580645161290322581e-2L,  3.03030303030303030303030303030303030e-2L,
    2.85714285714285714285714285714285714e-2L,  2.70270270270270270270270270270270270e-2L,
    2.56410256410256410256410256410256410e-2L,  2.43902439024390243902439024390243902e-2L,
    2.32558139534883720930232558139534884e-2L,  2.22222222222222222222222222222222222e-2L,
    2.12765957446808510638297872340425532e-2L,  2.04081632653061224489795918367346939e-2L,
    1.96078431372549019607843137254901961e-2L,
};

// Σ_(n>=0) w^(2n)/(2n+3) given w² (inlined where it is called: a long double argument passes through
// memory, an 80-bit store each).
[[gnu::always_inline]] inline long double atanh_series_rest(long double w2) {
  long double series = odd_reciprocals[0];
  long double power = 1;
  for (std::size_t n = 1; n < odd_reciprocals.size(); ++n) {
    power *= w2;
    const long double term = power * odd_reciprocals[n];
    series += term;
    if (term <= negligible_term) {
      break;
    }
  }
  return series;
}

}  // namespace nct::accurate::detail
