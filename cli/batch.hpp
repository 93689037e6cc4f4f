// nct-probability --batch: many evaluations, one a line, on every core.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/line_evaluation.hpp"

namespace nct::cli {

// What a line of more than three fields is told, for the calculator's three fields.
inline constexpr std::string_view calculator_fields_message = "1行には t値、df、delta の3つの値を入れてください";

// Appends the output line for one input line to `output`, its newline included: the three field
// texts, the result text (`result_columns` tab-separated values; as many empty fields where the line
// has no result, so that every line has the same columns) and, when there are any, the line's
// messages joined by "; ", tab-separated. The fields of an input line are separated by tabs, or by
// runs of spaces where the line has no tab; empty fields after the third (a trailing tab) are
// ignored, any other fourth field rejects the line with `fields_message`. `texts` takes the
// evaluation's texts (a caller keeps one for all its lines).
LineEvaluation append_batch_line(std::string& output, std::string_view line, const LineEvaluator& evaluate,
                                 LineTexts& texts, std::string_view fields_message = calculator_fields_message,
                                 unsigned result_columns = 1);

struct BatchSettings {
  unsigned workers = 1;  // threads that evaluate lines
  bool header = false;   // each input's first line holds column names
  std::string_view fields_message = calculator_fields_message;  // for a line of more than three fields
  unsigned result_columns = 1;  // the fields of a result (see append_batch_line)
};

struct BatchOutcome {
  enum class Ending { input_ended, read_failed, write_failed, interrupted };
  Ending ending = Ending::input_ended;
  int error_number = 0;    // read_failed, write_failed: errno
  std::string_view input;  // read_failed: the name of the input that could not be opened or read
  int signal = 0;          // interrupted: the signal's number
  bool any_rejected = false;
  bool any_faulted = false;
};

// Reads lines from `inputs` in order (names of files; "-" is standard input, see InputFile) and writes
// one output line for each non-blank one to `output_fd`, in input order, until the inputs end, an
// input cannot be opened, a read or write fails, or a deferred signal arrives (cli/interruption.hpp;
// call defer_interruptions() first for that), which is acted on between chunks, between blocks of
// lines and between pieces of output, however ready the streams are, and never in the middle of a
// line. With `settings.header` the first line of each input is not evaluated: the first input's
// gives the output's first line, its first three fields followed by "result" and "messages".
// Lines are evaluated on `settings.workers` threads (the calling one among them, the others started
// once the input has more lines than one thread takes at a time) in chunks bounded by lines and by
// bytes, two at a time (one is read or written while the other is evaluated), so memory stays
// bounded whatever the input; a line longer than 64 KiB is rejected without being
// kept. A chunk is evaluated as soon as no more input is ready, so slow input is answered line by
// line. Every line evaluated before a read failure is written; after a signal the output ends with
// a whole line.
BatchOutcome run_batch(std::span<const std::string_view> inputs, int output_fd, const LineEvaluator& evaluate,
                       const BatchSettings& settings);

}  // namespace nct::cli
