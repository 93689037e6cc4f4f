#include "cli/command.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "cli/batch.hpp"
#include "cli/interruption.hpp"
#include "cli/streams.hpp"

namespace nct::cli {
namespace {

std::string stream_problem(std::string_view action, int error_number) {
  return std::string(action).append(": ").append(std::strerror(error_number));
}

// The cores this process may run on: those of its CPU affinity mask, which taskset and cpusets
// narrow (std::thread::hardware_concurrency counts every core online).
unsigned usable_cores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace

void report(std::string_view program, std::string_view problem) {
  OutputWriter error(STDERR_FILENO);
  error.append(program);
  error.append(": ");
  error.append(problem);
  error.append("\n");
  static_cast<void>(error.flush());
}

int write_all(std::string_view program, int fd, std::string_view text, std::string_view stream_name) {
  OutputWriter writer(fd);
  writer.append(text);
  if (writer.flush() == StreamStatus::failed) {
    report(program, stream_problem(std::string("cannot write ").append(stream_name), writer.error_number()));
    return exit_write_failed;
  }
  return 0;
}

int finish_single(std::string_view program, LineEvaluation evaluation, const LineTexts& texts) {
  if (const int status = write_all(program, STDERR_FILENO, texts.messages, "standard error"); status != 0) {
    return status;
  }
  if (evaluation.faulted) {
    return exit_fault;
  }
  if (evaluation.rejected || texts.result.empty()) {
    return exit_input_rejected;
  }
  return write_all(program, STDOUT_FILENO, texts.result + "\n", "standard output");
}

int run_command(std::string_view program, int argc, char** argv, int (*run)(std::span<const char* const>)) {
  try {
    const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
    // With argc 4 this passes 3 arguments; with argc 0 the offset is 0 too, since subspan must not
    // start past the end.
    return run(std::span<const char* const>(argv, count).subspan(std::min<std::size_t>(count, 1)));
  } catch (const std::bad_alloc&) {
    report(program, "out of memory");
  } catch (const std::exception& failure) {
    report(program, failure.what());
  }
  return exit_out_of_resources;
}

int run_batch_command(std::string_view program, const LineEvaluator& evaluate,
                      std::span<const std::string_view> inputs, BatchSettings settings) {
  defer_interruptions();
  settings.workers = usable_cores();
  const BatchOutcome outcome = run_batch(inputs, STDOUT_FILENO, evaluate, settings);
  switch (outcome.ending) {
    case BatchOutcome::Ending::interrupted:
      end_by_signal(outcome.signal);
    case BatchOutcome::Ending::write_failed:
      report(program, stream_problem("cannot write standard output", outcome.error_number));
      return exit_write_failed;
    case BatchOutcome::Ending::read_failed:
      report(program, stream_problem(
                          std::string("cannot read ").append(outcome.input == "-" ? "standard input" : outcome.input),
                          outcome.error_number));
      return exit_read_failed;
    case BatchOutcome::Ending::input_ended:
      break;
  }
  if (outcome.any_rejected) {
    return exit_input_rejected;
  }
  return outcome.any_faulted ? exit_fault : 0;
}

}  // namespace nct::cli
