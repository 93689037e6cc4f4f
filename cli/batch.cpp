#include "cli/batch.hpp"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/interruption.hpp"
#include "cli/streams.hpp"

namespace nct::cli {
namespace {

// A chunk ends at whichever comes first; the byte bound keeps long lines from multiplying memory.
constexpr std::size_t chunk_lines = 8192;
constexpr std::size_t chunk_bytes = std::size_t{1} << 20;
// Chunks in flight: one is read or written while the other is evaluated.
constexpr std::size_t chunks_in_flight = 2;
// Threads take small blocks of lines in turn, since the cost of a line varies a hundredfold.
constexpr std::size_t block_lines = 32;
// A block's output buffer serves the next chunk unless long lines made it larger than this (32 lines
// with a result and a message take about 4 KiB; all the blocks of the two chunks keep at most 4 MiB).
constexpr std::size_t kept_output_bytes = std::size_t{8} << 10;
// Output is handed to the system in pieces of about this size.
constexpr std::size_t output_piece_bytes = std::size_t{64} << 10;
constexpr std::string_view line_too_long_message = "1行が長すぎます";

// The first three fields of a line (empty where it has fewer), and whether a fourth one follows.
struct Fields {
  std::array<std::string_view, 3> texts;
  bool more = false;
};

Fields split_fields(std::string_view line) {
  Fields fields;
  if (line.find('\t') != std::string_view::npos) {
    std::size_t start = 0;
    for (std::string_view& text : fields.texts) {
      const std::size_t tab = line.find('\t', start);
      text = line.substr(start, tab - start);
      if (tab == std::string_view::npos) {
        return fields;
      }
      start = tab + 1;
    }
    // Fields of spaces after the third are no fields: only tabs and spaces may follow it.
    fields.more = line.find_first_not_of(" \t", start) != std::string_view::npos;
    return fields;
  }
  std::size_t start = line.find_first_not_of(' ');
  for (std::string_view& text : fields.texts) {
    if (start == std::string_view::npos) {
      return fields;
    }
    const std::size_t end = std::min(line.find(' ', start), line.size());
    text = line.substr(start, end - start);
    start = line.find_first_not_of(' ', end);
  }
  fields.more = start != std::string_view::npos;
  return fields;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// One chunk of input lines, kept in a single buffer so that its memory follows its bytes, and the
// output of its blocks of lines.
struct Chunk {
  struct Line {
    std::size_t offset;
    std::size_t size;
    bool too_long;
  };
  // On a cache line of its own: two threads appending to neighbouring blocks' strings would
  // otherwise write one line in turn.
  struct alignas(64) Block {
    std::string output;  // its lines' output lines
    bool any_rejected = false;
    bool any_faulted = false;
  };
  std::string text;
  std::vector<Line> lines;
  std::vector<Block> blocks;  // the first block_count are this chunk's; the others keep their buffers
  std::size_t block_count = 0;
  std::size_t blocks_taken = 0;     // guarded by the evaluation's mutex
  std::size_t blocks_finished = 0;  // guarded by the evaluation's mutex

  std::string_view line_text(const Line& line) const { return std::string_view(text).substr(line.offset, line.size); }
};

// Reads lines into `chunk` until it is full or the next read would block; with `may_wait`, waits for
// its first line.
StreamStatus read_chunk(LineReader& reader, Chunk& chunk, bool may_wait) {
  chunk.text.clear();
  chunk.lines.clear();
  while (chunk.lines.size() < chunk_lines && chunk.text.size() < chunk_bytes) {
    const ReadLine line = reader.next(may_wait && chunk.lines.empty());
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

// Moves the calling thread, helper number `index` (from 1), to a core of the process's CPU affinity
// other than `creator`'s, then lets it run on any of them again. A new thread starts on the core of
// the thread that created it, and the scheduler may leave both there for tens of milliseconds while
// the other core idles (seen: 40 ms of two threads taking turns on one of two cores).
void start_apart(std::size_t index, int creator) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (creator < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    return;
  }
  std::vector<int> others;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed) && cpu != creator) {
      others.push_back(cpu);
    }
  }
  if (others.empty()) {
    return;
  }
  cpu_set_t own;
  CPU_ZERO(&own);
  CPU_SET(others[(index - 1) % others.size()], &own);
  if (sched_setaffinity(0, sizeof own, &own) == 0) {
    sched_setaffinity(0, sizeof allowed, &allowed);
  }
}

// The chunks in flight and the threads that evaluate them. The batch's thread reads a chunk, hands it
// over, takes blocks of the chunks in flight while it waits for the oldest one and writes that one
// once it is evaluated; helper threads, started as the work calls for them and kept for the whole
// batch, take blocks in turn. Only the batch's thread looks for deferred signals, before each of its
// blocks; a helper stops between two lines once the evaluation ends.
class Evaluation {
 public:
  Evaluation(const LineEvaluator& evaluate, const BatchSettings& settings) : evaluate_(evaluate), settings_(settings) {}
  ~Evaluation() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    lines_stopped_.store(true, std::memory_order_relaxed);
    work_.notify_all();
    helpers_.clear();  // joins them
  }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  bool in_flight() const { return in_flight_ > 0; }  // only the batch's thread changes it

  // A chunk to read into, or nullptr while every chunk is in flight.
  Chunk* free_chunk() {
    return in_flight_ < chunks_.size() ? &chunks_[(oldest_ + in_flight_) % chunks_.size()] : nullptr;
  }

  // Puts the chunk that free_chunk() gave, holding at least one line, in flight.
  void hand_over(Chunk& chunk) {
    chunk.block_count = (chunk.lines.size() + block_lines - 1) / block_lines;
    if (chunk.blocks.size() < chunk.block_count) {
      chunk.blocks.resize(chunk.block_count);
    }
    std::size_t blocks_waiting = 0;
    {
      const std::lock_guard lock(mutex_);
      chunk.blocks_taken = 0;
      chunk.blocks_finished = 0;
      ++in_flight_;
      for (std::size_t i = 0; i < in_flight_; ++i) {
        const Chunk& waiting = chunks_[(oldest_ + i) % chunks_.size()];
        blocks_waiting += waiting.block_count - waiting.blocks_taken;
      }
    }
    work_.notify_all();
    // One thread for each block waiting, up to the workers asked for; the system may refuse one.
    while (!threads_refused_ && helpers_.size() + 1 < std::min<std::size_t>(settings_.workers, blocks_waiting)) {
      try {
        helpers_.emplace_back([this, index = helpers_.size() + 1, creator = sched_getcpu()] {
          start_apart(index, creator);
          help();
        });
      } catch (const std::system_error&) {
        threads_refused_ = true;  // the threads running do the work
      }
    }
  }

  // The oldest chunk in flight once all its lines are evaluated, or nullptr.
  Chunk* finished_chunk() {
    const std::lock_guard lock(mutex_);
    return oldest_finished() ? &chunks_[oldest_] : nullptr;
  }

  // Takes the oldest chunk out of flight once its output is written.
  void release() {
    const std::lock_guard lock(mutex_);
    oldest_ = (oldest_ + 1) % chunks_.size();
    --in_flight_;
  }

  // Evaluates one block of the oldest chunk in flight that has blocks left or, where none has, waits
  // until the oldest chunk is evaluated. False when a deferred signal came first. An exception that
  // ended another thread's block is thrown here.
  bool work_or_wait() {
    std::unique_lock lock(mutex_);
    if (next_chunk() != nullptr) {
      lock.unlock();
      if (received_interruption() != 0) {
        return false;
      }
      lock.lock();
      if (next_chunk() != nullptr) {
        evaluate_block(lock, texts_);
      }
    } else {
      finished_.wait(lock, [this] { return failure_ || oldest_finished(); });
    }
    if (failure_) {
      std::rethrow_exception(failure_);
    }
    return true;
  }


 private:
  // The helper threads' loop: blocks as they come, until the evaluation ends.
  void help() {
    LineTexts texts;
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || next_chunk() != nullptr; });
      if (stop_) {
        return;
      }
      evaluate_block(lock, texts);
    }
  }

  // The oldest chunk in flight with a block nobody has taken, or nullptr (mutex held).
  Chunk* next_chunk() {
    for (std::size_t i = 0; i < in_flight_; ++i) {
      Chunk& chunk = chunks_[(oldest_ + i) % chunks_.size()];
      if (chunk.blocks_taken < chunk.block_count) {
        return &chunk;
      }
    }
    return nullptr;
  }

  bool oldest_finished() const {
    return in_flight_ > 0 && chunks_[oldest_].blocks_finished == chunks_[oldest_].block_count;
  }

  // Takes the next block (mutex held) and evaluates it with the mutex released. An exception ends
  // the evaluation: it is kept for the batch's thread, and the other threads stop.
  void evaluate_block(std::unique_lock<std::mutex>& lock, LineTexts& texts) {
    Chunk& chunk = *next_chunk();
    const std::size_t block = chunk.blocks_taken++;
    lock.unlock();
    try {
      evaluate_lines(chunk, block, texts);
    } catch (...) {
      lock.lock();
      if (!failure_) {
        failure_ = std::current_exception();
      }
      stop_ = true;
      lines_stopped_.store(true, std::memory_order_relaxed);
      work_.notify_all();
      finished_.notify_all();
      return;
    }
    lock.lock();
    if (++chunk.blocks_finished == chunk.block_count) {
      finished_.notify_all();
    }
  }

  void evaluate_lines(Chunk& chunk, std::size_t block, LineTexts& texts) const {
    Chunk::Block& out = chunk.blocks[block];
    out.output.clear();
    out.any_rejected = false;
    out.any_faulted = false;
    const std::size_t end = std::min(chunk.lines.size(), (block + 1) * block_lines);
    for (std::size_t i = block * block_lines; i < end && !lines_stopped_.load(std::memory_order_relaxed); ++i) {
      const Chunk::Line& line = chunk.lines[i];
      if (line.too_long) {
        out.output.append("\t\t\t").append(settings_.result_columns, '\t').append(line_too_long_message).append("\n");
        out.any_rejected = true;
        continue;
      }
      const LineEvaluation evaluation = append_batch_line(out.output, chunk.line_text(line), evaluate_, texts,
                                                          settings_.fields_message, settings_.result_columns);
      out.any_rejected = out.any_rejected || evaluation.rejected;
      out.any_faulted = out.any_faulted || evaluation.faulted;
    }
  }

  alignas(64) LineTexts texts_;  // the batch's thread's, on cache lines apart from the helpers' data
  const LineEvaluator& evaluate_;
  const BatchSettings& settings_;
  std::array<Chunk, chunks_in_flight> chunks_;
  std::size_t oldest_ = 0;
  std::size_t in_flight_ = 0;  // changed by the batch's thread only, with the mutex held
  std::mutex mutex_;
  std::condition_variable work_;      // for the helpers: a block waiting, or the end
  std::condition_variable finished_;  // for the batch's thread: a chunk evaluated, or a failure
  bool stop_ = false;
  std::atomic<bool> lines_stopped_{false};
  std::exception_ptr failure_;
  std::vector<std::jthread> helpers_;
  bool threads_refused_ = false;
};

}  // namespace

LineEvaluation append_batch_line(std::string& output, std::string_view line, const LineEvaluator& evaluate,
                                 LineTexts& texts, std::string_view fields_message, unsigned result_columns) {
  const Fields fields = split_fields(line);
  LineEvaluation evaluation;
  if (fields.more) {
    texts.clear();
    texts.add_message(fields_message);
    evaluation.rejected = true;
  } else {
    evaluation = evaluate(fields.texts[0], fields.texts[1], fields.texts[2], texts);
  }
  output.append(fields.texts[0]).append("\t").append(fields.texts[1]).append("\t").append(fields.texts[2]).append("\t");
  if (texts.result.empty()) {
    output.append(result_columns - 1, '\t');
  } else {
    output.append(texts.result);
  }
  output.append("\t");
  std::string_view messages = texts.messages;  // each followed by a newline
  for (std::string_view separator; !messages.empty(); separator = "; ") {
    const std::size_t end = std::min(messages.find('\n'), messages.size());
    output.append(separator).append(messages.substr(0, end));
    messages.remove_prefix(std::min(end + 1, messages.size()));
  }
  output.append("\n");
  return evaluation;
}

namespace {

// The output's header line for an input's first line: its first three fields, and the result and
// messages columns.
std::string header_line(std::string_view first_line) {
  const Fields fields = split_fields(first_line);
  std::string line;
  for (const std::string_view text : fields.texts) {
    line.append(text).append("\t");
  }
  return line.append("result\tmessages\n");
}

// What the batch carries from one input to the next.
struct BatchState {
  BatchState(int output_fd, const LineEvaluator& evaluate, const BatchSettings& settings)
      : writer(output_fd), evaluation(evaluate, settings) {}
  OutputWriter writer;
  Evaluation evaluation;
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

// Writes output lines (each ending in a newline) in pieces of about output_piece_bytes, a longer
// line whole.
bool write_lines(BatchState& state, std::string_view lines) {
  while (!lines.empty()) {
    std::size_t size = lines.size();
    if (size > output_piece_bytes) {
      std::size_t newline = lines.rfind('\n', output_piece_bytes - 1);
      newline = newline != std::string_view::npos ? newline : lines.find('\n');
      size = std::min(newline, lines.size() - 1) + 1;
    }
    state.writer.append(lines.substr(0, size));
    lines.remove_prefix(size);
    if (state.writer.pending_bytes() >= output_piece_bytes && !flush_output(state)) {
      return false;
    }
  }
  return true;
}

// Writes every chunk at the front of the evaluation that is evaluated, in input order.
bool write_finished_chunks(BatchState& state) {
  while (Chunk* chunk = state.evaluation.finished_chunk()) {
    for (std::size_t b = 0; b < chunk->block_count; ++b) {
      Chunk::Block& block = chunk->blocks[b];
      state.outcome.any_rejected = state.outcome.any_rejected || block.any_rejected;
      state.outcome.any_faulted = state.outcome.any_faulted || block.any_faulted;
      if (!write_lines(state, block.output)) {
        return false;
      }
      if (block.output.capacity() > kept_output_bytes) {
        std::string().swap(block.output);
      }
    }
    if (!flush_output(state)) {
      return false;
    }
    state.evaluation.release();
  }
  return true;
}

// Reads, evaluates and writes the lines of the input `name` (with --header, the first one gives the
// output's header line, written before any other line). False when the batch must end there.
bool process_input(std::string_view name, BatchState& state, const BatchSettings& settings) {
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
  Evaluation& evaluation = state.evaluation;
  StreamStatus ending = StreamStatus::done;  // end or failed once the input is read
  for (;;) {
    if (!write_finished_chunks(state)) {
      return false;
    }
    Chunk* chunk = ending == StreamStatus::done ? evaluation.free_chunk() : nullptr;
    if (chunk != nullptr) {
      // Waits for input only when every line read so far is written: slow input is answered at once.
      const StreamStatus status = read_chunk(reader, *chunk, !evaluation.in_flight());
      if (status == StreamStatus::interrupted) {
        return end_by_interruption(state.outcome);
      }
      if (!chunk->lines.empty()) {
        evaluation.hand_over(*chunk);
      }
      if (status == StreamStatus::end || status == StreamStatus::failed) {
        ending = status;
      }
      if (status != StreamStatus::not_ready) {
        continue;
      }
    }
    if (!evaluation.in_flight()) {
      if (ending != StreamStatus::done) {
        break;
      }
      continue;
    }
    if (!evaluation.work_or_wait()) {
      return end_by_interruption(state.outcome);
    }
  }
  if (ending == StreamStatus::failed) {
    return end_by_failure(state.outcome, BatchOutcome::Ending::read_failed, reader.error_number(), name);
  }
  return true;
}

}  // namespace

BatchOutcome run_batch(std::span<const std::string_view> inputs, int output_fd, const LineEvaluator& evaluate,
                       const BatchSettings& settings) {
  BatchState state(output_fd, evaluate, settings);
  for (const std::string_view name : inputs) {
    if (!process_input(name, state, settings)) {
      break;
    }
  }
  return state.outcome;
}

}  // namespace nct::cli
