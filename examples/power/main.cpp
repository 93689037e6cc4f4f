// Power of a one-sided one-sample t test at level 0.05 with n = 25 observations and effect size 0.5.
#include <nct/accurate/noncentral_t.hpp>
#include <cmath>
#include <cstdio>

int main() {
  const long double n = 25, effect = 0.5L, df = n - 1;
  const auto critical = nct::accurate::upper_tail_quantile(0.05L, df, 0);  // central t, P(T > t) = 0.05
  const auto power = nct::accurate::upper_tail(critical.value, df, effect * std::sqrt(n));
  if (critical.status != nct::accurate::Status::ok || power.status != nct::accurate::Status::ok) return 1;
  std::printf("critical t %.6Lf, power %.6Lf\n", critical.value, power.value);
}
