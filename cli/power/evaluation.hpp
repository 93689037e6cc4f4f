// nct-power's evaluations: the texts of the known quantities read like the calculator's fields (the
// locale's decimal separator), the power analysis of nct/power/power_analysis.hpp run on them, and
// the answer written either as labelled lines a person reads or as tab-separated columns for --batch.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "cli/line_evaluation.hpp"
#include "cli/power/arguments.hpp"

namespace nct::cli {

inline constexpr int default_power_digits = 17;

// The texts of the quantities known; the one solved (and those --ci does not use) are empty.
struct PowerTexts {
  std::optional<std::string_view> n, d, alpha, power, t, level;
};

enum class PowerLayout {
  report,   // labelled lines: the design, the inputs, the answer, df, delta and the critical values
  columns,  // --batch: the answer's values, tab-separated (see power_batch_fields)
};

// alpha left out of a solve of n, d or power is 0.05; level left out of an interval is 0.95. The
// answer and the messages go to `out`.
LineEvaluation evaluate_power(const PowerSettings& settings, PowerSolve solve, const PowerTexts& texts,
                              PowerLayout layout, LineTexts& out);

// --batch: the names of a line's three fields for `solve` ("N D ALPHA"), how many columns its answer
// has, and the evaluation of a line. The columns written after the three fields: power: the power; n: the smallest whole n (n1),
// the power it reaches, the real n where the power equals the target; d: d; alpha: alpha;
// interval: the lower and upper limit for d, then for delta.
std::string_view power_batch_fields(PowerSolve solve);
unsigned power_batch_columns(PowerSolve solve);
LineEvaluator power_batch_evaluator(const PowerSettings& settings, PowerSolve solve);

}  // namespace nct::cli
