#include "cli/arguments.hpp"

#include <algorithm>
#include <vector>

namespace nct::cli {

Invocation parse_arguments(std::span<const char* const> arguments, std::span<const std::string_view> mode_options) {
  Invocation invocation;
  // Three arguments are always the calculator's three field texts, whatever they look like ("--5" is a
  // text the request rejects), as they have been since the command's first version.
  if (arguments.size() == invocation.texts.size()) {
    std::copy(arguments.begin(), arguments.end(), invocation.texts.begin());
    invocation.action = Invocation::Action::evaluate_one;
    return invocation;
  }
  std::vector<std::string_view> texts;
  bool batch = false;
  bool options_ended = false;
  for (const char* argument_text : arguments) {
    const std::string_view argument(argument_text);
    if (options_ended || !argument.starts_with("--")) {
      texts.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "--version") {
      invocation.action = argument == "--help" ? Invocation::Action::show_help : Invocation::Action::show_version;
      return invocation;
    } else if (argument == "--batch") {
      batch = true;
    } else if (std::find(mode_options.begin(), mode_options.end(), argument) != mode_options.end()) {
      if (!invocation.mode.empty() && invocation.mode != argument) {
        invocation.problem = std::string("options ")
                                 .append(invocation.mode)
                                 .append(" and ")
                                 .append(argument)
                                 .append(" cannot be combined");
        return invocation;
      }
      invocation.mode = argument;
    } else {
      invocation.problem = std::string("unknown option ").append(argument);
      return invocation;
    }
  }
  if (batch) {
    if (!texts.empty()) {
      invocation.problem = "--batch reads T DF DELTA from standard input and takes no other arguments";
      return invocation;
    }
    invocation.action = Invocation::Action::evaluate_batch;
    return invocation;
  }
  if (texts.size() != invocation.texts.size()) {
    invocation.problem = "expected the three texts T DF DELTA, got " + std::to_string(texts.size());
    return invocation;
  }
  std::copy(texts.begin(), texts.end(), invocation.texts.begin());
  invocation.action = Invocation::Action::evaluate_one;
  return invocation;
}

}  // namespace nct::cli
