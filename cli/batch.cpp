#include "cli/batch.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/interruption.hpp"
#include "cli/streams.hpp"

namespace nct::cli {
namespace {

// A chunk ends at whichever comes first; the byte bound keeps long lines from multiplying memory.
constexpr std::size_t chunk_lines = 8192;
constexpr std::size_t chunk_bytes = std::size_t{2} << 20;
// Output is handed to the system in pieces of about this size.
constexpr std::size_t output_piece_bytes = std::size_t{64} << 10;
constexpr std::string_view line_too_long_message = "1行が長すぎます";

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  if (line.find('\t') != std::string_view::npos) {
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
      fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    fields.push_back(line.substr(start));
    while (fields.size() > 3 && fields.back().find_first_not_of(' ') == std::string_view::npos) {
      fields.pop_back();
    }
    return fields;
  }
  std::size_t start = line.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(' ', end);
  }
  return fields;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// One chunk of input lines, kept in a single buffer so that its memory follows its bytes.
struct Chunk {
  struct Line {
    std::size_t offset;
    std::size_t size;
    bool too_long;
  };
  std::string text;
  std::vector<Line> lines;
  std::vector<BatchLine> results;

  std::string_view line_text(const Line& line) const { return std::string_view(text).substr(line.offset, line.size); }
};

// Reads lines into `chunk` until it is full, or, once it holds a line, until the next read would block.
StreamStatus read_chunk(LineReader& reader, Chunk& chunk) {
  chunk.text.clear();
  chunk.lines.clear();
  while (chunk.lines.size() < chunk_lines && chunk.text.size() < chunk_bytes) {
    const ReadLine line = reader.next(chunk.lines.empty());
    if (line.status != StreamStatus::done) {
      return line.status;
    }
    if (line.too_long || !is_blank(line.text)) {
      chunk.lines.push_back({chunk.text.size(), line.text.size(), line.too_long});
      chunk.text.append(line.text);
    }
  }
  return StreamStatus::done;
}

// Evaluates every line of `chunk` into its results; false when a deferred signal came first (the
// calling thread looks for one before each of its blocks, and the results are then incomplete).
bool evaluate_chunk(Chunk& chunk, const LineEvaluator& evaluate, const BatchSettings& settings) {
  const std::size_t count = chunk.lines.size();
  chunk.results.assign(count, {});
  // Workers take small blocks of lines in turn, since the cost of a line varies a hundredfold.
  constexpr std::size_t block = 32;
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic_flag failure_taken;
  bool interrupted = false;
  const auto take_block = [&](bool watch_signals) {
    if (watch_signals && received_interruption() != 0) {
      interrupted = true;
      next = count;
    }
    return next.fetch_add(block);
  };
  const auto evaluate_blocks = [&](bool watch_signals) {
    try {
      for (std::size_t begin = take_block(watch_signals); begin < count; begin = take_block(watch_signals)) {
        for (std::size_t i = begin; i < std::min(begin + block, count); ++i) {
          const Chunk::Line& line = chunk.lines[i];
          chunk.results[i] =
              line.too_long
                  ? BatchLine{std::string("\t\t\t").append(settings.result_columns, '\t').append(line_too_long_message), true,
                              false}
                  : evaluate_batch_line(chunk.line_text(line), evaluate, settings.fields_message, settings.result_columns);
        }
      }
    } catch (...) {
      if (!failure_taken.test_and_set()) {
        failure = std::current_exception();
      }
      next = count;
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned w = 1; w < settings.workers && w * block < count; ++w) {
      try {
        helpers.emplace_back(evaluate_blocks, false);
      } catch (const std::system_error&) {
        break;  // the system refused another thread: the ones running do the work
      }
    }
    evaluate_blocks(true);
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
  return !interrupted;
}

}  // namespace

BatchLine evaluate_batch_line(std::string_view line, const LineEvaluator& evaluate, std::string_view fields_message,
                              unsigned result_columns) {
  const std::vector<std::string_view> fields = split_fields(line);
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view{}; };
  LineEvaluation evaluation;
  if (fields.size() > 3) {
    evaluation.messages.emplace_back(fields_message);
    evaluation.rejected = true;
  } else {
    evaluation = evaluate(field(0), field(1), field(2));
  }
  BatchLine output{std::string(field(0)), evaluation.rejected, evaluation.faulted};
  output.text.append("\t").append(field(1)).append("\t").append(field(2)).append("\t");
  output.text.append(evaluation.result ? *evaluation.result : std::string(result_columns - 1, '\t')).append("\t");
  for (std::size_t i = 0; i < evaluation.messages.size(); ++i) {
    output.text.append(i == 0 ? "" : "; ").append(evaluation.messages[i]);
  }
  return output;
}

namespace {

// The output's header line for an input's first line: its first three fields, and the result and
// messages columns.
std::string header_line(std::string_view first_line) {
  const std::vector<std::string_view> fields = split_fields(first_line);
  std::string line;
  for (std::size_t i = 0; i < 3; ++i) {
    line.append(i < fields.size() ? fields[i] : std::string_view{}).append("\t");
  }
  return line.append("result\tmessages\n");
}

// What the batch carries from one input to the next.
struct BatchState {
  explicit BatchState(int output_fd) : writer(output_fd) {}
  OutputWriter writer;
  Chunk chunk;
  BatchOutcome outcome;
  bool header_written = false;
};

// Records the end of the batch by a signal; false, for the caller to return.
bool end_by_interruption(BatchOutcome& outcome) {
  outcome.ending = BatchOutcome::Ending::interrupted;
  outcome.signal = received_interruption();
  return false;
}

// Records the end of the batch by a failed read of `input` or a failed write; false.
bool end_by_failure(BatchOutcome& outcome, BatchOutcome::Ending ending, int error_number, std::string_view input = {}) {
  outcome.ending = ending;
  outcome.error_number = error_number;
  outcome.input = input;
  return false;
}

bool flush_output(BatchState& state) {
  const StreamStatus status = state.writer.flush();
  if (status == StreamStatus::failed) {
    return end_by_failure(state.outcome, BatchOutcome::Ending::write_failed, state.writer.error_number());
  }
  return status != StreamStatus::interrupted || end_by_interruption(state.outcome);
}

// Reads, evaluates and writes the lines of the input `name` (with --header, the first one gives the
// output's header line, written before any other line). False when the batch must end there.
bool process_input(std::string_view name, BatchState& state, const LineEvaluator& evaluate,
                   const BatchSettings& settings) {
  const InputFile input(name);
  if (input.fd() < 0) {
    return end_by_failure(state.outcome, BatchOutcome::Ending::read_failed, input.error_number(), name);
  }
  LineReader reader(input.fd());
  if (settings.header) {
    const ReadLine first = reader.next(true);
    if (first.status == StreamStatus::interrupted) {
      return end_by_interruption(state.outcome);
    }
    if (first.status == StreamStatus::failed) {
      return end_by_failure(state.outcome, BatchOutcome::Ending::read_failed, reader.error_number(), name);
    }
    if (first.status == StreamStatus::end) {
      return true;
    }
    if (!state.header_written) {
      state.header_written = true;
      state.writer.append(header_line(first.text));
      if (!flush_output(state)) {
        return false;
      }
    }
  }
  for (;;) {
    const StreamStatus read_status = read_chunk(reader, state.chunk);
    if (read_status == StreamStatus::interrupted || !evaluate_chunk(state.chunk, evaluate, settings)) {
      return end_by_interruption(state.outcome);
    }
    const std::vector<BatchLine>& results = state.chunk.results;
    for (std::size_t i = 0; i < results.size(); ++i) {
      state.writer.append(results[i].text);
      state.writer.append("\n");
      state.outcome.any_rejected = state.outcome.any_rejected || results[i].rejected;
      state.outcome.any_faulted = state.outcome.any_faulted || results[i].faulted;
      if ((state.writer.pending_bytes() >= output_piece_bytes || i + 1 == results.size()) && !flush_output(state)) {
        return false;
      }
    }
    state.chunk.results.clear();
    if (read_status == StreamStatus::end) {
      return true;
    }
    if (read_status == StreamStatus::failed) {
      return end_by_failure(state.outcome, BatchOutcome::Ending::read_failed, reader.error_number(), name);
    }
  }
}

}  // namespace

BatchOutcome run_batch(std::span<const std::string_view> inputs, int output_fd, const LineEvaluator& evaluate,
                       const BatchSettings& settings) {
  BatchState state(output_fd);
  for (const std::string_view name : inputs) {
    if (!process_input(name, state, evaluate, settings)) {
      break;
    }
  }
  return state.outcome;
}

}  // namespace nct::cli
