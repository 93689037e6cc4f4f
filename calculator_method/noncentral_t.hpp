// Cumulative probability of the noncentral t distribution, in 80-bit extended precision.
#pragma once

namespace nct::calculator_method {

// P(T <= t) for T noncentral t with df > 0 degrees of freedom (any real) and noncentrality delta.
// Twin-series method of Algorithm AS 243 (Lenth, Appl. Statist. 38, 1989): Poisson-weighted odd and
// even incomplete beta ratios, at most 100 passes, error bound tolerance 1e-14.
// df <= 0 shows a message and returns 0. Without convergence after 100 passes it shows a message and
// returns the partial series sum, with neither the normal tail added nor the complement taken.
long double noncentral_t_probability(long double t, long double df, long double delta);

}  // namespace nct::calculator_method
