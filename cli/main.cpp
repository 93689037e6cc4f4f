// nct-probability: the calculator's compute request from the command line (see cli/arguments.hpp
// for the arguments, `nct-probability --help` and docs/nct-probability.1 for the exit statuses).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/batch.hpp"
#include "cli/interruption.hpp"
#include "cli/line_evaluation.hpp"
#include "cli/streams.hpp"

namespace {

using nct::cli::Invocation;
using nct::cli::LineEvaluation;
using nct::cli::OutputWriter;
using nct::cli::StreamStatus;

constexpr int exit_input_rejected = 1;
constexpr int exit_usage = 2;
constexpr int exit_fault = 3;
constexpr int exit_read_failed = 4;
constexpr int exit_write_failed = 5;
constexpr int exit_out_of_resources = 6;

// What each mode option evaluates; the empty option is the default.
struct Mode {
  std::string_view option;
  LineEvaluation (*evaluate)(std::string_view, std::string_view, std::string_view);
};
constexpr std::array modes{Mode{"", nct::cli::evaluate_probability}};

constexpr std::string_view usage =
    "usage: nct-probability T DF DELTA\n"
    "       nct-probability --batch < LINES\n";

constexpr std::string_view help_details =
    "       nct-probability --help | --version\n"
    "\n"
    "Prints P(T <= t) of the noncentral t distribution with DF degrees of freedom and\n"
    "noncentrality DELTA to 15 significant digits, as the window nct-calculator shows it.\n"
    "T, DF and DELTA are read as the window's fields, with the locale's decimal separator.\n"
    "The result goes to standard output, the calculation's messages to standard error.\n"
    "\n"
    "  --batch    read lines of three texts (tab-separated, or space-separated on a line\n"
    "             without a tab) and write, for each non-blank line, the three texts, the\n"
    "             result and, if any, the messages joined by \"; \", tab-separated\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 result printed; 1 an input was rejected (--batch: any line);\n"
    "2 wrong usage; 3 a floating-point fault ended the calculation (--batch: a line, none\n"
    "rejected); 4 standard input could not be read; 5 output could not be written;\n"
    "6 out of memory. --batch ended by SIGINT, SIGTERM or SIGHUP: 128 + the signal's\n"
    "number, after whole lines only. See man nct-probability.\n";

// One line on standard error; if even that cannot be written, nothing more can be done.
void report(std::string_view problem) {
  OutputWriter error(STDERR_FILENO);
  error.append("nct-probability: ");
  error.append(problem);
  error.append("\n");
  static_cast<void>(error.flush());
}

std::string stream_problem(std::string_view action, int error_number) {
  return std::string(action).append(": ").append(std::strerror(error_number));
}

// Writes `text` to `fd`; 0, or the write error's exit status after reporting it.
int write_all(int fd, std::string_view text, std::string_view stream_name) {
  OutputWriter writer(fd);
  writer.append(text);
  if (writer.flush() == StreamStatus::failed) {
    report(stream_problem(std::string("cannot write ").append(stream_name), writer.error_number()));
    return exit_write_failed;
  }
  return 0;
}

int run_single(const Mode& mode, const std::array<std::string_view, 3>& texts) {
  const LineEvaluation evaluation = mode.evaluate(texts[0], texts[1], texts[2]);
  std::string messages;
  for (const std::string& message : evaluation.messages) {
    messages.append(message).append("\n");
  }
  if (const int status = write_all(STDERR_FILENO, messages, "standard error"); status != 0) {
    return status;
  }
  if (evaluation.faulted) {
    return exit_fault;
  }
  if (evaluation.rejected || !evaluation.result) {
    return exit_input_rejected;
  }
  return write_all(STDOUT_FILENO, *evaluation.result + "\n", "standard output");
}

int run_batch(const Mode& mode) {
  nct::cli::defer_interruptions();
  const unsigned workers = std::max(1U, std::thread::hardware_concurrency());
  const auto outcome = nct::cli::run_batch(STDIN_FILENO, STDOUT_FILENO, mode.evaluate, workers);
  switch (outcome.ending) {
    case nct::cli::BatchOutcome::Ending::interrupted:
      nct::cli::end_by_signal(outcome.signal);
    case nct::cli::BatchOutcome::Ending::write_failed:
      report(stream_problem("cannot write standard output", outcome.error_number));
      return exit_write_failed;
    case nct::cli::BatchOutcome::Ending::read_failed:
      report(stream_problem("cannot read standard input", outcome.error_number));
      return exit_read_failed;
    case nct::cli::BatchOutcome::Ending::input_ended:
      break;
  }
  if (outcome.any_rejected) {
    return exit_input_rejected;
  }
  return outcome.any_faulted ? exit_fault : 0;
}

int run(std::span<const char* const> arguments) {
  std::vector<std::string_view> mode_options;
  for (const Mode& mode : modes) {
    if (!mode.option.empty()) {
      mode_options.push_back(mode.option);
    }
  }
  const Invocation invocation = nct::cli::parse_arguments(arguments, mode_options);
  const Mode& mode =
      *std::find_if(modes.begin(), modes.end(), [&](const Mode& m) { return m.option == invocation.mode; });
  switch (invocation.action) {
    case Invocation::Action::show_help:
      return write_all(STDOUT_FILENO, std::string(usage).append(help_details), "standard output");
    case Invocation::Action::show_version:
      return write_all(STDOUT_FILENO, "nct-probability (nct-calculator) " NCT_VERSION "\n", "standard output");
    case Invocation::Action::usage_error:
      report(invocation.problem);
      static_cast<void>(write_all(STDERR_FILENO, usage, "standard error"));
      return exit_usage;
    case Invocation::Action::evaluate_batch:
      return run_batch(mode);
    case Invocation::Action::evaluate_one:
      break;
  }
  return run_single(mode, invocation.texts);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
    return run(std::span<const char* const>(argv, count).subspan(std::min<std::size_t>(count, 1)));
  } catch (const std::bad_alloc&) {
    report("out of memory");
  } catch (const std::exception& failure) {
    report(failure.what());
  }
  return exit_out_of_resources;
}
