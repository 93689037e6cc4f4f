// The command line of nct-probability:
//
//   nct-probability [MODE [--digits N]] T DF DELTA                   one evaluation of three texts
//   nct-probability [MODE [--digits N]] --batch [--header] [FILE]...  one evaluation a line of the
//                                                                     files, or of standard input
//   nct-probability --help | -h | --version
//
// MODE is one of the mode options the caller names (at most one; none: the calculator's
// probability), each with the names of its three texts. Three arguments are T DF DELTA for the
// calculator, read as texts whatever they look like ("--5"), unless the first is one of the command's
// own options. Otherwise arguments that start with "--" are options, up to a "--" that ends them;
// "-h" is --help; "-2" is a text. --digits N (or --digits=N), with a whole number from 1 to the
// caller's limit, goes with a mode option only; --header with --batch only. With --batch the texts
// are the names of the input files ("-" for standard input, the default). An unknown option, a
// second mode, a bad --digits, a --header without --batch or a wrong number of texts (the missing
// ones named) is a usage error that says what was wrong.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nct::cli {

struct ModeSyntax {
  std::string_view option;  // "--cdf"
  std::string_view texts;   // the names of its three texts, "T DF DELTA"
};

struct Invocation {
  enum class Action { evaluate_one, evaluate_batch, show_help, show_version, usage_error };
  Action action = Action::usage_error;
  std::string_view mode;                  // the mode option given, "" for none
  int digits = 0;                         // --digits N, 0 when not given
  std::array<std::string_view, 3> texts;  // evaluate_one: the three texts
  std::vector<std::string_view> inputs;   // evaluate_batch: the inputs' names, "-" for standard input
  bool header = false;                    // evaluate_batch: --header, each input's first line names columns
  std::string problem;                    // usage_error: one line saying what was wrong
};

// `arguments` without the program name.
Invocation parse_arguments(std::span<const char* const> arguments, std::span<const ModeSyntax> modes,
                           int largest_digits);

}  // namespace nct::cli
