// A zero of a continuous function inside a bracket, to full long double precision: Brent's method
// (R. P. Brent, Algorithms for Minimization without Derivatives, Prentice-Hall 1973, ch. 4, the
// procedure zero), which combines bisection with secant and inverse quadratic interpolation and
// never needs more than about (bits of the bracket)^2 evaluations, typically 8 to 15 on the smooth
// monotone functions of power analysis.
#pragma once

#include <cmath>
#include <limits>

namespace nct::power {

// The x in [a, b] where f changes sign, given fa = f(a) and fb = f(b) of opposite signs (or one of
// them 0), to within 2 eps |x| + absolute_tolerance. f returning NaN (an evaluation that failed)
// ends the search with NaN.
template <class Function>
long double bracketed_root(const Function& f, long double a, long double b, long double fa, long double fb,
                           long double absolute_tolerance) {
  constexpr long double epsilon = std::numeric_limits<long double>::epsilon();
  constexpr int max_evaluations = 200;
  if (fa == 0) {
    return a;
  }
  long double c = a;
  long double fc = fa;
  long double step = b - a;
  long double previous_step = step;
  for (int evaluation = 0; evaluation < max_evaluations; ++evaluation) {
    if (std::isnan(fb)) {
      return fb;
    }
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {  // keep the root between b and c
      c = a;
      fc = fa;
      step = b - a;
      previous_step = step;
    }
    if (std::fabs(fc) < std::fabs(fb)) {  // b is the best estimate so far
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const long double tolerance = 2 * epsilon * std::fabs(b) + absolute_tolerance / 2;
    const long double half_bracket = (c - b) / 2;
    if (std::fabs(half_bracket) <= tolerance || fb == 0) {
      return b;
    }
    if (std::fabs(previous_step) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
      // interpolate: secant when only two points are known, inverse quadratic otherwise
      const long double s = fb / fa;
      long double p;
      long double q;
      if (a == c) {
        p = 2 * half_bracket * s;
        q = 1 - s;
      } else {
        const long double qa = fa / fc;
        const long double r = fb / fc;
        p = s * (2 * half_bracket * qa * (qa - r) - (b - a) * (r - 1));
        q = (qa - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2 * p < std::fmin(3 * half_bracket * q - std::fabs(tolerance * q), std::fabs(previous_step * q))) {
        previous_step = step;
        step = p / q;
      } else {
        step = half_bracket;
        previous_step = step;
      }
    } else {
      step = half_bracket;
      previous_step = step;
    }
    a = b;
    fa = fb;
    b += std::fabs(step) > tolerance ? step : (half_bracket > 0 ? tolerance : -tolerance);
    fb = f(b);
  }
  return b;
}

}  // namespace nct::power
