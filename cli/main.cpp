// nct-probability: the calculator's compute request and the accurate functions from the command line
// (see cli/arguments.hpp for the arguments, `nct-probability --help` and docs/nct-probability.1 for the exit statuses).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/accurate_evaluation.hpp"
#include "cli/arguments.hpp"
#include "cli/batch.hpp"
#include "cli/command.hpp"
#include "cli/line_evaluation.hpp"

namespace {

using nct::cli::AccurateFunction;
using nct::cli::Invocation;

using nct::cli::LineEvaluator;
using nct::cli::ModeSyntax;

constexpr std::string_view program = "nct-probability";

// The usage forms shared by the help text and the usage error. help_text continues them directly
// with help_calculator, whose first lines are further forms indented to match, while a usage error
// prints only these two lines and the hint.
constexpr std::string_view usage =
    "usage: nct-probability T DF DELTA\n"
    "       nct-probability --batch [--header] [FILE]...\n";

constexpr std::string_view help_hint = "Try 'nct-probability --help'.\n";

constexpr std::string_view help_calculator =
    "       nct-probability FUNCTION [--digits N] ARGUMENTS\n"
    "       nct-probability FUNCTION [--digits N] --batch [--header] [FILE]...\n"
    "       nct-probability --help | -h | --version\n"
    "\n"
    "Prints P(T <= t) of the noncentral t distribution with DF degrees of freedom and\n"
    "noncentrality DELTA to 15 significant digits, as the window nct-calculator shows it.\n"
    "T, DF and DELTA are read as the window's fields, with the locale's decimal separator.\n"
    "The result goes to standard output, the calculation's messages to standard error.\n"
    "\n"
    "  --batch    read lines of three texts (tab-separated, or space-separated on a line\n"
    "             without a tab) from the FILEs in order, or standard input (also \"-\"),\n"
    "             and write, for each non-blank line, the three texts, the result and, if\n"
    "             any, the messages joined by \"; \", tab-separated\n"
    "  --header   with --batch: the first line of each input names its columns; the\n"
    "             output begins with the first input's names, \"result\", \"messages\"\n"
    "  --help, -h print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "A FUNCTION computes with the accurate routines instead of the calculator's method:\n"
    "any DF > 0, |DELTA| <= 100000, both tails with relative accuracy, 17 significant\n"
    "digits. Use them where the calculator's method has no answer or too few digits\n"
    "(larger |delta|, far tails, DF above about 1e5), for logs of tails, for quantiles\n"
    "and for delta. P is a probability strictly between 0 and 1.\n"
    "\n";

// Follows the list of functions in the help text. Both sample results have 15 significant digits,
// since the zeros that lead 0.00589646228984229 do not count, and their lines end in a tab because
// the messages column is written even when it is empty.
constexpr std::string_view help_exit_statuses =
    "  --digits N, --digits=N\n"
    "             significant digits of a FUNCTION's result, 1 to 21 (default 17;\n"
    "             21 digits read back as the same long double)\n"
    "\n"
    "Three arguments are the calculator's T DF DELTA, whatever they look like, unless\n"
    "the first is one of the options above.\n"
    "\n"
    "Example: a tab-separated file points.tsv that begins with a header line,\n"
    "  t\tdf\tdelta\n"
    "  3.0\t10\t3.0\n"
    "  -2\t5\t1\n"
    "$ nct-probability --batch --header points.tsv\n"
    "t\tdf\tdelta\tresult\tmessages\n"
    "3.0\t10\t3.0\t0.472762909901227\t\n"
    "-2\t5\t1\t0.00589646228984229\t\n"
    "\n"
    "Exit status: 0 result printed; 1 an input was rejected or has no result (--batch: any\n"
    "line); 2 wrong usage; 3 a floating-point fault ended the calculation (--batch: a line,\n"
    "none rejected); 4 an input file or standard input could not be opened or read; 5 output\n"
    "could not be written; 6 out of memory. --batch ended by SIGINT, SIGTERM or SIGHUP:\n"
    "128 + the signal's number, after whole lines only. See man nct-probability.\n";

// Joins the fixed texts around one line per entry of accurate_functions, so a function added to
// that table appears in the help without a change here.
std::string help_text() {
  std::string text = std::string(usage).append(help_calculator);
  for (const AccurateFunction& function : nct::cli::accurate_functions) {
    std::string form = std::string("  ").append(function.option).append(" ").append(function.texts.names);
    // Pads the option and its argument names to 26 characters so that the summaries line up: a
    // form of 20 characters gets 6 spaces, while one of 30 grows to 31 and so keeps one space
    // before its summary.
    form.resize(std::max<std::size_t>(form.size() + 1, 26), ' ');
    text.append(form).append(function.summary).append("\n");
  }
  return text.append(help_exit_statuses);
}

// The evaluation the mode option asks for: an accurate function, or without one the calculator's request.
LineEvaluator evaluator(const Invocation& invocation) {
  const auto* function = std::find_if(nct::cli::accurate_functions.begin(), nct::cli::accurate_functions.end(),
                                      [&](const AccurateFunction& f) { return f.option == invocation.mode; });
  if (function == nct::cli::accurate_functions.end()) {
    return nct::cli::evaluate_probability;
  }
  const int digits = invocation.digits != 0 ? invocation.digits : nct::cli::default_result_digits;
  return [function, digits](std::string_view first, std::string_view second, std::string_view third,
                             nct::cli::LineTexts& texts) {
    return nct::cli::evaluate_accurate(*function, digits, first, second, third, texts);
  };
}

int run(std::span<const char* const> arguments) {
  std::vector<ModeSyntax> modes;
  modes.reserve(nct::cli::accurate_functions.size());
  for (const AccurateFunction& function : nct::cli::accurate_functions) {
    modes.push_back({function.option, function.texts.names});
  }
  const Invocation invocation = nct::cli::parse_arguments(arguments, modes, nct::cli::largest_result_digits);
  switch (invocation.action) {
    case Invocation::Action::show_help:
      return nct::cli::write_all(program, STDOUT_FILENO, help_text(), "standard output");
    case Invocation::Action::show_version:
      return nct::cli::write_all(program, STDOUT_FILENO, "nct-probability (nct-calculator) " NCT_VERSION "\n",
                                 "standard output");
    case Invocation::Action::usage_error:
      nct::cli::report(program, invocation.problem);
      static_cast<void>(nct::cli::write_all(program, STDERR_FILENO, std::string(usage).append(help_hint), "standard error"));
      return nct::cli::exit_usage;
    case Invocation::Action::evaluate_batch:
      return nct::cli::run_batch_command(program, evaluator(invocation), invocation.inputs,
                                         {.header = invocation.header});
    case Invocation::Action::evaluate_one:
      break;
  }
  const auto& inputs = invocation.texts;
  nct::cli::LineTexts texts;
  const nct::cli::LineEvaluation evaluation = evaluator(invocation)(inputs[0], inputs[1], inputs[2], texts);
  return nct::cli::finish_single(program, evaluation, texts);
}

}  // namespace

int main(int argc, char** argv) { return nct::cli::run_command(program, argc, argv, run); }
