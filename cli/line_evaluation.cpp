/*
 * Runs one set of t, df and delta texts through the calculator's text request and repacks the
 * outcome for the command line.
 */
#include "cli/line_evaluation.hpp"

#include <utility>

#include "cli/text_request.hpp"

namespace nct::cli {

LineEvaluation evaluate_probability(std::string_view t, std::string_view df, std::string_view delta) {
  TextRequestOutcome outcome = run_text_request(std::string(t), std::string(df), std::string(delta));
  return {std::move(outcome.result), std::move(outcome.messages), outcome.input_rejected, outcome.faulted};
}

}  // namespace nct::cli
