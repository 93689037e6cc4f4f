#include "cli/arguments.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace nct::cli {
namespace {

constexpr std::string_view calculator_texts = "T DF DELTA";

constexpr std::string_view digits_option = "--digits";
constexpr std::string_view digits_joined = "--digits=";

// N of --digits N: a whole number from 1 to `largest`; 0 for anything else.
int read_digits(std::string_view text, int largest) {
  int digits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), digits);
  return error == std::errc{} && end == text.data() + text.size() && digits >= 1 && digits <= largest ? digits : 0;
}

bool is_help(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// One of the command's own options (a mode option, --digits=N included, or the "--" that ends them).
bool is_own_option(std::string_view argument, std::span<const ModeSyntax> modes) {
  return argument == "--" || argument == "--batch" || argument == "--header" || argument == "--version" ||
         argument == digits_option ||
         argument.starts_with(digits_joined) || is_help(argument) ||
         std::any_of(modes.begin(), modes.end(), [&](const ModeSyntax& m) { return m.option == argument; });
}

// The names in `text_names` ("T DF DELTA") from the `first`-th on.
std::string_view names_from(std::string_view text_names, std::size_t first) {
  for (std::size_t i = 0; i < first; ++i) {
    const std::size_t space = text_names.find(' ');
    text_names = space == std::string_view::npos ? std::string_view{} : text_names.substr(space + 1);
  }
  return text_names;
}

// What is wrong with `count` texts where the three `text_names` are wanted: the missing ones by name.
std::string wrong_text_count(std::string_view text_names, std::size_t count) {
  const std::string expected = std::string("expected the three texts ").append(text_names);
  if (count > 3) {
    return expected + ", got " + std::to_string(count);
  }
  if (count == 0) {
    return std::string("missing the three texts ").append(text_names);
  }
  return std::string(count == 2 ? "missing text " : "missing texts ")
      .append(names_from(text_names, count))
      .append(" (")
      .append(expected)
      .append(")");
}

}  // namespace

Invocation parse_arguments(std::span<const char* const> arguments, std::span<const ModeSyntax> modes,
                           int largest_digits) {
  Invocation invocation;
  // Three arguments are the calculator's three field texts whatever they look like ("--5" is a text
  // the request rejects), as they have been since the command's first version, unless the first is
  // one of the command's own options ("--cdf 1 2" lacks a text; "--help x y" asks for help).
  if (arguments.size() == invocation.texts.size() && !is_own_option(arguments[0], modes)) {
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
    if (options_ended || (!argument.starts_with("--") && argument != "-h")) {
      texts.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (is_help(argument) || argument == "--version") {
      invocation.action = is_help(argument) ? Invocation::Action::show_help : Invocation::Action::show_version;
      return invocation;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == "--header") {
      invocation.header = true;
    } else if (argument == digits_option || argument.starts_with(digits_joined)) {
      if (argument != digits_option) {
        invocation.digits = read_digits(argument.substr(digits_joined.size()), largest_digits);
      } else {
        invocation.digits = std::next(next) == arguments.end() ? 0 : read_digits(*++next, largest_digits);
      }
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
    invocation.inputs = texts.empty() ? std::vector<std::string_view>{"-"} : texts;
    invocation.action = Invocation::Action::evaluate_batch;
    return invocation;
  }
  if (invocation.header) {
    invocation.problem = "--header goes with --batch";
    return invocation;
  }
  if (texts.size() != invocation.texts.size()) {
    invocation.problem = wrong_text_count(text_names, texts.size());
    return invocation;
  }
  std::copy(texts.begin(), texts.end(), invocation.texts.begin());
  invocation.action = Invocation::Action::evaluate_one;
  return invocation;
}

}  // namespace nct::cli
