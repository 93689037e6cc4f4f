// Planning and reporting a two-sample t test with nct::power: the n per group for 90 % power to
// detect d = 0.5 at alpha = 0.05, and the 95 % interval for Cohen's d from an observed t = 2.4.
#include <nct/power/power_analysis.hpp>
#include <cstdio>

int main() {
  using namespace nct::power;
  const Study study{Design::two_sample, Alternative::two_sided, {}};  // equal groups
  const SampleSize size = sample_size(study, 0.5L, 0.05L, 0.9L);
  const EffectSizeInterval interval = effect_size_interval(study, size.n, 2.4L, 0.95L);
  if (size.status != Status::ok || interval.status != Status::ok) return 1;
  std::printf("n per group %.0Lf (power %.6Lf, exact n %.6Lf)\n", size.n, size.power, size.exact_n);
  std::printf("d = %.4Lf, 95%% interval [%.4Lf, %.4Lf]\n", interval.observed_d, interval.d.lower.value,
              interval.d.upper.value);
}
