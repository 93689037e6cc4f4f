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

void evaluate_chunk(Chunk& chunk, const LineEvaluator& evaluate, unsigned workers, std::string_view fields_message) {
  const std::size_t count = chunk.lines.size();
  chunk.results.assign(count, {});
  // Workers take small blocks of lines in turn, since the cost of a line varies a hundredfold.
  constexpr std::size_t block = 32;
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic_flag failure_taken;
  const auto evaluate_blocks = [&] {
    try {
      for (std::size_t begin = next.fetch_add(block); begin < count; begin = next.fetch_add(block)) {
        for (std::size_t i = begin; i < std::min(begin + block, count); ++i) {
          const Chunk::Line& line = chunk.lines[i];
          chunk.results[i] = line.too_long
                                 ? BatchLine{std::string("\t\t\t\t").append(line_too_long_message), true, false}
                                 : evaluate_batch_line(chunk.line_text(line), evaluate, fields_message);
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
    for (unsigned w = 1; w < workers && w * block < count; ++w) {
      try {
        helpers.emplace_back(evaluate_blocks);
      } catch (const std::system_error&) {
        break;  // the system refused another thread: the ones running do the work
      }
    }
    evaluate_blocks();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace

BatchLine evaluate_batch_line(std::string_view line, const LineEvaluator& evaluate, std::string_view fields_message) {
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
  output.text.append(evaluation.result.value_or("")).append("\t");
  for (std::size_t i = 0; i < evaluation.messages.size(); ++i) {
    output.text.append(i == 0 ? "" : "; ").append(evaluation.messages[i]);
  }
  return output;
}

BatchOutcome run_batch(int input_fd, int output_fd, const LineEvaluator& evaluate, unsigned workers,
                       std::string_view fields_message) {
  LineReader reader(input_fd);
  OutputWriter writer(output_fd);
  Chunk chunk;
  BatchOutcome outcome;
  for (;;) {
    const StreamStatus read_status = read_chunk(reader, chunk);
    if (read_status == StreamStatus::interrupted) {
      outcome.ending = BatchOutcome::Ending::interrupted;
      outcome.signal = received_interruption();
      return outcome;
    }
    evaluate_chunk(chunk, evaluate, workers, fields_message);
    for (std::size_t i = 0; i < chunk.results.size(); ++i) {
      const BatchLine& line = chunk.results[i];
      writer.append(line.text);
      writer.append("\n");
      outcome.any_rejected = outcome.any_rejected || line.rejected;
      outcome.any_faulted = outcome.any_faulted || line.faulted;
      if (writer.pending_bytes() < output_piece_bytes && i + 1 < chunk.results.size()) {
        continue;
      }
      const StreamStatus write_status = writer.flush();
      if (write_status == StreamStatus::failed) {
        outcome.ending = BatchOutcome::Ending::write_failed;
        outcome.error_number = writer.error_number();
        return outcome;
      }
      if (write_status == StreamStatus::interrupted) {
        outcome.ending = BatchOutcome::Ending::interrupted;
        outcome.signal = received_interruption();
        return outcome;
      }
    }
    chunk.results.clear();
    if (read_status == StreamStatus::end) {
      return outcome;
    }
    if (read_status == StreamStatus::failed) {
      outcome.ending = BatchOutcome::Ending::read_failed;
      outcome.error_number = reader.error_number();
      return outcome;
    }
  }
}

}  // namespace nct::cli
