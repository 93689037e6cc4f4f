// Which method computes the lower tail P(T <= t; df, δ) at a point. The upper tail goes where
// P(T <= -t; df, -δ) does, the logarithms where their tail does; the density has a dispatch of its own
// (noncentral_t.cpp).
//
// The series are tried in an order that method_order gives from their static domains (the constants
// in each series' header): in the far left tail (t < 0 < δ) with t² below df the series in the central
// moments of S (chi_moment_series.hpp) first, the cheapest there; then the Poisson-mixture series
// (poisson_series.hpp), except where it will probably decline (poisson_mixture_likely_declines), which
// the moment series (moment_series.hpp) and the Hermite series (hermite_series.hpp) are tried for first.
// A series may still decline a point of its domain, by a cheap screen or after computing (its header
// says where); the next one in the order then takes it. The last resort answers every point the
// series leave: the gamma mixture (gamma_mixture.hpp) below df = 1, the quadrature over ln S
// (integrals.hpp) from there on.
#pragma once

#include "accurate/integrals.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace nct::accurate::detail {

enum class Method {
  limit,              // t = ±infinity: 0 or 1
  normal_tail,        // Φ(t - δ): at t = 0, where P(T <= 0) = Φ(-δ) for every df, and in the normal limit
  chi_moment_series,  // chi_moment_series.hpp
  moment_series,      // moment_series.hpp
  hermite_series,     // hermite_series.hpp
  poisson_mixture,    // poisson_series.hpp
  gamma_mixture,      // gamma_mixture.hpp
  quadrature,         // integrals.hpp, normal_cdf_mean
};

constexpr std::string_view method_name(Method method) {
  switch (method) {
    case Method::limit:
      return "limit";
    case Method::normal_tail:
      return "normal_tail";
    case Method::chi_moment_series:
      return "chi_moment_series";
    case Method::moment_series:
      return "moment_series";
    case Method::hermite_series:
      return "hermite_series";
    case Method::poisson_mixture:
      return "poisson_mixture";
    case Method::gamma_mixture:
      return "gamma_mixture";
    case Method::quadrature:
      return "quadrature";
  }
  return "unknown";
}

// The methods P(T <= t; df, δ) is tried with, for valid arguments: the series whose static domain
// holds, in the order they are tried, then the last resort (limit, normal_tail, gamma_mixture or
// quadrature), which always answers.
struct MethodOrder {
  std::array<Method, 4> series;
  std::size_t series_count;
  Method last_resort;
};
MethodOrder method_order(long double t, long double df, long double delta);

// The method P(T <= t; df, δ) goes to first. Where that is a series, the point may still be declined
// (see above); the last resort of method_order answers where every series does.
Method method_for(long double t, long double df, long double delta);

// P(T <= t; df, δ) for valid arguments and the method that answered (noncentral_t.cpp, beside the
// public functions it serves).
struct LowerTailAnswer {
  ScaledValue value;
  Method method;
};
LowerTailAnswer lower_tail_by_method(long double t, long double df, long double delta);

}  // namespace nct::accurate::detail
