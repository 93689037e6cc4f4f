// Runs a program with arguments and chosen standard streams; captures its output and exit status.
// Besides the plain run_process, ChildProcess drives a running program through pipes: feed its
// input line by line, read its output with a time-out, close either end early, send it a signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nct::testing {

// A file under /tmp with the given content, removed with this object.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view content = {});
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::string& path() const { return path_; }
  std::string content() const;
  std::size_t size() const;

 private:
  std::string path_;
};

struct ProcessResult {
  std::string standard_output;  // what a captured standard output received
  std::string standard_error;
  int exit_status = -1;  // 128 + N when ended by signal N, as a shell reports it
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {}, const std::string& input = {});

struct ChildStreams {
  enum class Input { text, file, closed, pipe };
  enum class Output { captured, file, closed, pipe };
  Input input = Input::text;
  std::string input_text;  // Input::text: the whole input; Input::file: the path to open
  Output output = Output::captured;
  std::string output_path;       // Output::file
  bool sigpipe_ignored = false;  // start with SIGPIPE ignored, as some shells and daemons do
  int input_pipe_bytes = 0;      // Input::pipe: the pipe's capacity if not 0 and allowed
};

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const ChildStreams& streams);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills the child if it still runs

  // Input::pipe: writes all of `text`; false once the child no longer reads its input.
  bool write_input(std::string_view text) const;
  void close_input();
  // Output::pipe: the next line with its newline, or nothing when none came within `timeout` or the
  // output ended first.
  std::optional<std::string> read_output_line(std::chrono::milliseconds timeout);
  // Output::pipe: everything until the child closes its output.
  std::string read_output_to_end();
  void close_output();
  void send_signal(int signal) const;
  // Waits for the end of the child; the result's standard_output is the captured output or the
  // rest of the output pipe that was not read.
  ProcessResult wait();

 private:
  pid_t pid_ = -1;
  int input_fd_ = -1;
  int output_fd_ = -1;
  std::string output_path_;  // Output::captured
  std::string error_path_;
  std::string input_path_;  // Input::text
  std::string unread_output_;
};

}  // namespace nct::testing
