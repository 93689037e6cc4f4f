// One compute request on three field texts, without a window: what the result field would show
// and every message, in order, that the window would have shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nct::cli {

struct TextRequestOutcome {
  std::optional<std::string> result;  // the result field's new text; nothing if it was left alone
  std::vector<std::string> messages;  // in order; a fault's report (with its full stop) comes last
  bool input_rejected = false;
  bool faulted = false;
};

TextRequestOutcome run_text_request(std::string t, std::string df, std::string delta);

}  // namespace nct::cli
