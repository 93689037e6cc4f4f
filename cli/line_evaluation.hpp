// What the command line evaluates for one line or one set of arguments: a function from the three
// field texts to a result text and messages. The batch engine and the single-result mode take any
// such function, so every evaluation the command offers shares the same reading, writing and exit
// status rules.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nct::cli {

struct LineEvaluation {
  std::optional<std::string> result;  // nothing when no result was produced
  std::vector<std::string> messages;  // in the order they were shown
  bool rejected = false;              // an input was refused
  bool faulted = false;               // a floating-point fault ended the evaluation
};

// Called from several threads at once: it must not change shared state.
using LineEvaluator = std::function<LineEvaluation(std::string_view, std::string_view, std::string_view)>;

// The calculator's compute request on the texts of its t, df and delta fields.
LineEvaluation evaluate_probability(std::string_view t, std::string_view df, std::string_view delta);

}  // namespace nct::cli
