// nct-power: power, sample size, effect size and significance level of t tests, and intervals for
// the effect size, from the command line (see cli/power/arguments.hpp for the arguments,
// `nct-power --help` and docs/nct-power.1 for the output and exit statuses).
#include <unistd.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "cli/command.hpp"
#include "cli/power/arguments.hpp"
#include "cli/power/evaluation.hpp"

namespace {

using nct::cli::PowerInvocation;
using nct::cli::PowerSolve;

constexpr std::string_view program = "nct-power";
constexpr std::array<std::string_view, 1> standard_input{"-"};  // --batch reads standard input

constexpr std::string_view usage =
    "usage: nct-power [SETTINGS] [--digits N] --n N --d D [--alpha A] [--power P]\n"
    "       nct-power [SETTINGS] [--digits N] --n N --ci T [--level L]\n"
    "       nct-power [SETTINGS] [--digits N] [--solve WHAT] --batch < LINES\n";

constexpr std::string_view help =
    "       nct-power --help | --version\n"
    "\n"
    "Power analysis of Student's t tests on the accurate noncentral t distribution.\n"
    "Give three of --n, --d, --alpha and --power: the fourth is solved (alpha is 0.05\n"
    "when it and one other are left out). With --ci T instead: the confidence interval\n"
    "for the noncentrality delta and for Cohen's d from an observed t. The answer goes\n"
    "to standard output as labelled lines, the messages to standard error. Numbers are\n"
    "read with the locale's decimal separator.\n"
    "\n"
    "  --n N           sample size (one-sample, paired: observations or pairs; two-sample:\n"
    "                  n1); solved: the smallest whole n reaching the power, the power it\n"
    "                  reaches and the real n where the power equals the target\n"
    "  --d D           effect size (Cohen's d): delta = d sqrt(n), or d / sqrt(1/n1 + 1/n2)\n"
    "  --alpha A       significance level, 0 < A < 1\n"
    "  --power P       power, 0 < P < 1\n"
    "  --ci T          the observed t; the interval matches --alternative: two-sided\n"
    "                  (both limits), greater (a lower bound), less (an upper bound)\n"
    "  --level L       confidence level of --ci, default 0.95\n"
    "\n"
    "SETTINGS:\n"
    "  --design one-sample|paired|two-sample         default one-sample (df = n - 1;\n"
    "                  two-sample: df = n1 + n2 - 2, pooled variance)\n"
    "  --alternative two-sided|greater|less          default two-sided\n"
    "  --n2 N2         two-sample: a fixed second group\n"
    "  --ratio K       two-sample: n2 = K n1 (default 1, equal groups)\n"
    "\n"
    "  --digits N      significant digits of the results, 1 to 21 (default 17)\n"
    "  --batch         read lines of three values (tab-separated, or space-separated on a\n"
    "                  line without a tab) and write, for each non-blank line, the three\n"
    "                  texts, the answer's columns (empty where there is no answer) and,\n"
    "                  if any, the messages, tab-separated\n"
    "  --solve WHAT    with --batch: what each line solves, and its three values:\n"
    "                  power (N D ALPHA; default), n (D ALPHA POWER: n, its power, real n),\n"
    "                  d (N ALPHA POWER), alpha (N D POWER), interval (N T LEVEL: the d\n"
    "                  limits, then the delta limits)\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Exit status: 0 answer printed; 1 an input was rejected or has no answer (--batch: any\n"
    "line); 2 wrong usage; 3 a floating-point fault ended the calculation; 4 standard input\n"
    "could not be read; 5 output could not be written; 6 out of memory. --batch ended by\n"
    "SIGINT, SIGTERM or SIGHUP: 128 + the signal's number, after whole lines only.\n"
    "See man nct-power.\n";

std::string fields_message(PowerSolve solve) {
  return std::string("1行には ").append(nct::cli::power_batch_fields(solve)).append(" の3つの値を入れてください");
}

int run(std::span<const char* const> arguments) {
  const PowerInvocation invocation = nct::cli::parse_power_arguments(arguments);
  switch (invocation.action) {
    case PowerInvocation::Action::show_help:
      return nct::cli::write_all(program, STDOUT_FILENO, std::string(usage).append(help), "standard output");
    case PowerInvocation::Action::show_version:
      return nct::cli::write_all(program, STDOUT_FILENO, "nct-power (nct-calculator) " NCT_VERSION "\n",
                                 "standard output");
    case PowerInvocation::Action::usage_error:
      nct::cli::report(program, invocation.problem);
      static_cast<void>(nct::cli::write_all(program, STDERR_FILENO, usage, "standard error"));
      return nct::cli::exit_usage;
    case PowerInvocation::Action::evaluate_batch:
      return nct::cli::run_batch_command(program, nct::cli::power_batch_evaluator(invocation.settings, invocation.solve),
                                         standard_input, {.fields_message = fields_message(invocation.solve),
                                          .result_columns = nct::cli::power_batch_columns(invocation.solve)});
    case PowerInvocation::Action::evaluate_one:
      break;
  }
  const nct::cli::PowerTexts texts{invocation.n, invocation.d, invocation.alpha,
                                   invocation.power, invocation.t, invocation.level};
  nct::cli::LineTexts out;
  const nct::cli::LineEvaluation evaluation =
      nct::cli::evaluate_power(invocation.settings, invocation.solve, texts, nct::cli::PowerLayout::report, out);
  return nct::cli::finish_single(program, evaluation, out);
}

}  // namespace

int main(int argc, char** argv) { return nct::cli::run_command(program, argc, argv, run); }
