// What the command line evaluates for one line or one set of arguments: a function from the three
// field texts to a result text and messages. The batch engine and the single-result mode take any
// such function, so every evaluation the command offers shares the same reading, writing and exit
// status rules.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nct::cli {

// The texts of an evaluation. A caller that evaluates many lines keeps one for all of them, so that
// the buffers of one line serve the next; an evaluation clears it first.
struct LineTexts {
  std::string result;    // empty when no result was produced
  std::string messages;  // each message followed by "\n", in the order they were shown

  void clear() {
    result.clear();
    messages.clear();
  }
  void add_message(std::string_view message) { messages.append(message).push_back('\n'); }
};

// What happened in an evaluation.
struct LineEvaluation {
  bool rejected = false;  // an input was refused
  bool faulted = false;   // a floating-point fault ended the evaluation
};

// Evaluates the three texts into `texts`. Called from several threads at once, each with its own
// texts: it must not change shared state.
using LineEvaluator =
    std::function<LineEvaluation(std::string_view, std::string_view, std::string_view, LineTexts& texts)>;

// The calculator's compute request on the texts of its t, df and delta fields.
LineEvaluation evaluate_probability(std::string_view t, std::string_view df, std::string_view delta, LineTexts& texts);

}  // namespace nct::cli
