#include "cli/arguments.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace nct::cli {
namespace {

constexpr std::string_view calculator_texts = "T DF DELTA";

// N of --digits N: a whole number from 1 to `largest`; 0 for anything else.
int read_digits(std::string_view text, int largest) {
  int digits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), digits);
  return error == std::errc{} && end == text.data() + text.size() && digits >= 1 && digits <= largest ? digits : 0;
}

}  // namespace

Invocation parse_arguments(std::span<const char* const> arguments, std::span<const ModeSyntax> modes,
                           int largest_digits) {
  Invocation invocation;
  // Three arguments are always the calculator's three field texts, whatever they look like ("--5" is a
  // text the request rejects), as they have been since the command's first version.
  if (arguments.size() == invocation.texts.size()) {
    std::copy(arguments.begin(), arguments.end(), invocation.texts.begin());
    invocation.action = Invocation::Action::evaluate_one;
    return invocation;
  }
  std::vector<std::string_view> texts;
  std::string_view text_names = calculator_texts;
  bool batch = false;
  bool options_ended = false;
  for (auto next = arguments.begin(); next != arguments.end(); ++next) {
    const std::string_view argument(*next);
    const auto mode = std::find_if(modes.begin(), modes.end(), [&](const ModeSyntax& m) { return m.option == argument; });
    if (options_ended || !argument.starts_with("--")) {
      texts.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "--version") {
      invocation.action = argument == "--help" ? Invocation::Action::show_help : Invocation::Action::show_version;
      return invocation;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == "--digits") {
      invocation.digits = std::next(next) == arguments.end() ? 0 : read_digits(*++next, largest_digits);
      if (invocation.digits == 0) {
        invocation.problem = "--digits takes a whole number from 1 to " + std::to_string(largest_digits);
        return invocation;
      }
    } else if (mode != modes.end()) {
      if (!invocation.mode.empty() && invocation.mode != argument) {
        invocation.problem = std::string("options ")
                                 .append(invocation.mode)
                                 .append(" and ")
                                 .append(argument)
                                 .append(" cannot be combined");
        return invocation;
      }
      invocation.mode = argument;
      text_names = mode->texts;
    } else {
      invocation.problem = std::string("unknown option ").append(argument);
      return invocation;
    }
  }
  if (invocation.digits != 0 && invocation.mode.empty()) {
    invocation.problem = "--digits goes with a function option such as --cdf; the calculator's result has 15 digits";
    return invocation;
  }
  if (batch) {
    if (!texts.empty()) {
      invocation.problem =
          std::string("--batch reads ").append(text_names).append(" from standard input and takes no other arguments");
      return invocation;
    }
    invocation.action = Invocation::Action::evaluate_batch;
    return invocation;
  }
  if (texts.size() != invocation.texts.size()) {
    invocation.problem =
        std::string("expected the three texts ").append(text_names).append(", got ").append(std::to_string(texts.size()));
    return invocation;
  }
  std::copy(texts.begin(), texts.end(), invocation.texts.begin());
  invocation.action = Invocation::Action::evaluate_one;
  return invocation;
}

}  // namespace nct::cli
