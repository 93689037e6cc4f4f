// The command line of nct-probability:
//
//   nct-probability [MODE] T DF DELTA     one evaluation of three texts
//   nct-probability [MODE] --batch        one evaluation a line from standard input
//   nct-probability --help | --version
//
// MODE is one of the mode options the caller names (at most one; none: the calculator's
// probability). Exactly three arguments are always T DF DELTA, read as texts. Otherwise arguments that
// start with "--" are options, up to a "--" that ends them; "-2" is a
// text. An unknown option, a second mode or a wrong number of texts is a usage error that says what
// was wrong.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace nct::cli {

struct Invocation {
  enum class Action { evaluate_one, evaluate_batch, show_help, show_version, usage_error };
  Action action = Action::usage_error;
  std::string_view mode;                  // the mode option given, "" for none
  std::array<std::string_view, 3> texts;  // evaluate_one: T, DF, DELTA
  std::string problem;                    // usage_error: one line saying what was wrong
};

// `arguments` without the program name.
Invocation parse_arguments(std::span<const char* const> arguments, std::span<const std::string_view> mode_options);

}  // namespace nct::cli
