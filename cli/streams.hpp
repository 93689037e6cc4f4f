// Standard input read line by line and output written a piece at a time, directly on file
// descriptors: every read and write is checked and reported by its return value, every wait is a
// ppoll(2) with the deferred interruption signals unblocked (cli/interruption.hpp), a signal still
// pending is looked for before each read and each piece written (a ready stream never makes ppoll
// wait), and no write can block for long once ppoll has said the descriptor is writable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nct::cli {

enum class StreamStatus {
  done,         // a line was read; everything was written
  not_ready,    // no whole line has arrived and waiting was not allowed
  end,          // the input has no more lines
  interrupted,  // a deferred signal arrived (received_interruption() tells which)
  failed,       // the read or write failed (error_number() tells why)
};

struct ReadLine {
  StreamStatus status = StreamStatus::end;
  std::string_view text;  // without "\n" or "\r\n"; valid until the next call
  bool too_long = false;  // its text was longer than max_line_bytes and was not kept
};

// An input of the batch by its name on the command line: "-" is standard input (left open), any
// other name a file opened for reading, closed with this object. A FIFO is opened without waiting
// for its writer, so that the wait happens in ppoll, where the deferred signals are seen.
class InputFile {
 public:
  explicit InputFile(std::string_view name);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  int fd() const { return fd_; }  // -1 when the file could not be opened
  int error_number() const { return error_number_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  int error_number_ = 0;
};

class LineReader {
 public:
  static constexpr std::size_t max_line_bytes = 65536;

  explicit LineReader(int fd);

  // The next line. A UTF-8 byte-order mark at the very start of the input is dropped. A line of
  // spaces and tabs comes back as it is, whatever its length (an over-long one as an empty line).
  // With `may_wait` false, not_ready when the next read would block. After `failed` or
  // `interrupted` a line under way is dropped.
  ReadLine next(bool may_wait);
  int error_number() const { return error_number_; }

 private:
  StreamStatus fill(bool may_wait);
  ReadLine complete_line(std::size_t length);
  void skip_over_long_bytes(std::size_t count);

  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool at_start_ = true;
  bool at_end_ = false;
  bool skipping_ = false;         // inside an over-long line, whose bytes are dropped
  bool skipped_content_ = false;  // the over-long line so far holds more than spaces and tabs
  bool skipped_return_ = false;   // its last dropped byte was a carriage return
  int error_number_ = 0;
};

class OutputWriter {
 public:
  explicit OutputWriter(int fd) : fd_(fd) {}

  void append(std::string_view text) { pending_.append(text); }
  std::size_t pending_bytes() const { return pending_.size() - written_; }

  // Writes everything appended. After an interruption it completes only the line under way (up to
  // its newline) and drops the rest, so the output always ends with a whole line.
  StreamStatus flush();
  int error_number() const { return error_number_; }

 private:
  StreamStatus write_through(std::size_t stop, bool stop_on_interruption);

  int fd_;
  std::string pending_;
  std::size_t written_ = 0;
  int error_number_ = 0;
};

}  // namespace nct::cli
