// Writes the accuracy table: every grid point with our value, Boost.Math's (long double) and their
// differences, as CSV on standard output, and a summary on standard error.
//   build/tools/accuracy/nct_accuracy_report > build/accuracy.csv
// (scripts/accuracy-report.sh runs it so and draws docs/accuracy.png from the table).
#include "tools/accuracy/accuracy_grid.hpp"

#include <cstdio>
#include <map>

int main() {
  using nct::accuracy::Outcome;
  const auto comparisons = nct::accuracy::compare_grid();
  std::printf("t,df,delta,ours,peer,absolute_difference,relative_difference,outcome\n");
  struct Summary {
    int points = 0;
    long double max_absolute = 0;
    long double max_relative = 0;
    const nct::accuracy::Comparison* worst_absolute = nullptr;
  };
  std::map<Outcome, Summary> summaries;
  int peer_failures = 0;
  for (const auto& c : comparisons) {
    std::printf("%.6Lg,%.6Lg,%.6Lg,%.21Lg,%.21Lg,%.3Lg,%.3Lg,%s\n", c.t, c.df, c.delta, c.ours,
                c.peer.value_or(NAN), c.absolute_difference(), c.relative_difference(),
                nct::accuracy::outcome_name(c.outcome));
    if (!c.peer) {
      ++peer_failures;
      continue;
    }
    Summary& s = summaries[c.outcome];
    ++s.points;
    if (c.absolute_difference() > s.max_absolute) {
      s.max_absolute = c.absolute_difference();
      s.worst_absolute = &c;
    }
    if (c.peer_relative_accuracy_known() && c.relative_difference() > s.max_relative) {
      s.max_relative = c.relative_difference();
    }
  }
  std::fprintf(stderr, "%zu points; Boost.Math gave no value at %d\n", comparisons.size(), peer_failures);
  for (const auto& [outcome, s] : summaries) {
    std::fprintf(stderr, "%-15s %5d points  max |ours - peer| %.3Lg", nct::accuracy::outcome_name(outcome), s.points,
                 s.max_absolute);
    if (s.worst_absolute != nullptr) {
      std::fprintf(stderr, " at (%Lg, %Lg, %Lg)", s.worst_absolute->t, s.worst_absolute->df, s.worst_absolute->delta);
    }
    std::fprintf(stderr, "  max relative %.3Lg\n", s.max_relative);
  }
  return 0;
}
