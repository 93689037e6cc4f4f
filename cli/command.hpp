// What the project's commands share around their evaluations: the exit statuses, one-line reports on
// standard error, writing a single result and running --batch, all with the stream rules of
// cli/streams.hpp and the interruption rules of cli/interruption.hpp.
#pragma once

#include <span>
#include <string_view>

#include "cli/batch.hpp"
#include "cli/line_evaluation.hpp"

namespace nct::cli {

inline constexpr int exit_input_rejected = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_fault = 3;
inline constexpr int exit_read_failed = 4;
inline constexpr int exit_write_failed = 5;
inline constexpr int exit_out_of_resources = 6;

// "PROGRAM: PROBLEM" as one line on standard error; if even that cannot be written, nothing more can
// be done.
void report(std::string_view program, std::string_view problem);

// Writes `text` to `fd`; 0, or the write error's exit status after reporting it.
int write_all(std::string_view program, int fd, std::string_view text, std::string_view stream_name);

// The messages of one evaluation to standard error, then its result and a newline to standard
// output; the exit status that tells what happened.
int finish_single(std::string_view program, LineEvaluation evaluation, const LineTexts& texts);

// A command's main: `run` on the arguments after the program's name; an exception that escapes it
// (out of memory, or any other) is reported on standard error and ends with exit_out_of_resources.
int run_command(std::string_view program, int argc, char** argv, int (*run)(std::span<const char* const>));

// --batch: the inputs (file names, "-" standard input) to standard output on every core
// (cli/batch.hpp; `settings` without its worker count); the exit status, or the end by a signal that
// arrived.
int run_batch_command(std::string_view program, const LineEvaluator& evaluate,
                      std::span<const std::string_view> inputs, BatchSettings settings);

}  // namespace nct::cli
