#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace nct::testing {
namespace {

std::string temporary_file() {
  std::string path = "/tmp/nct-test-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  close(fd);
  return path;
}

std::string read_and_remove(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  std::remove(path.c_str());
  return text.str();
}

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  return {ends[0], ends[1]};
}

void close_fd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

}  // namespace

TemporaryFile::TemporaryFile(std::string_view content) : path_(temporary_file()) {
  std::ofstream(path_, std::ios::binary) << content;
}

TemporaryFile::~TemporaryFile() { std::remove(path_.c_str()); }

std::string TemporaryFile::content() const {
  std::ostringstream text;
  text << std::ifstream(path_, std::ios::binary).rdbuf();
  return text.str();
}

std::size_t TemporaryFile::size() const {
  struct stat status {};
  return stat(path_.c_str(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const ChildStreams& streams) {
  // Writing to a child that has gone must fail here, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  Pipe input_pipe;
  Pipe output_pipe;
  switch (streams.input) {
    case ChildStreams::Input::text:
      input_path_ = temporary_file();
      std::ofstream(input_path_, std::ios::binary) << streams.input_text;
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_path_.c_str(), O_RDONLY, 0);
      break;
    case ChildStreams::Input::file:
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.input_text.c_str(), O_RDONLY, 0);
      break;
    case ChildStreams::Input::closed:
      posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
      break;
    case ChildStreams::Input::pipe:
      input_pipe = make_pipe();
      if (streams.input_pipe_bytes != 0) {
        fcntl(input_pipe.write_end, F_SETPIPE_SZ, streams.input_pipe_bytes);  // the system may refuse
      }
      posix_spawn_file_actions_adddup2(&actions, input_pipe.read_end, STDIN_FILENO);
      break;
  }
  switch (streams.output) {
    case ChildStreams::Output::captured:
      output_path_ = temporary_file();
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path_.c_str(), O_WRONLY | O_TRUNC, 0);
      break;
    case ChildStreams::Output::file:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.output_path.c_str(), O_WRONLY, 0);
      break;
    case ChildStreams::Output::closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
    case ChildStreams::Output::pipe:
      output_pipe = make_pipe();
      posix_spawn_file_actions_adddup2(&actions, output_pipe.write_end, STDOUT_FILENO);
      break;
  }
  error_path_ = temporary_file();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path_.c_str(), O_WRONLY | O_TRUNC, 0);

  // The child starts with no signal blocked and the usual dispositions, SIGPIPE as asked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&defaults, signal);
  }
  if (!streams.sigpipe_ignored) {
    sigaddset(&defaults, SIGPIPE);
  }
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    envp.push_back(*variable);
  }
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);

  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close_fd(input_pipe.read_end);
  close_fd(output_pipe.write_end);
  input_fd_ = input_pipe.write_end;
  output_fd_ = output_pipe.read_end;
  if (spawned != 0) {
    pid_ = -1;
  }
}

ChildProcess::~ChildProcess() {
  close_input();
  close_output();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (const std::string* path : {&input_path_, &output_path_, &error_path_}) {
    if (!path->empty()) {
      std::remove(path->c_str());
    }
  }
}

bool ChildProcess::write_input(std::string_view text) const {
  while (!text.empty()) {
    const ssize_t count = write(input_fd_, text.data(), text.size());
    if (count <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

void ChildProcess::close_input() { close_fd(input_fd_); }

std::optional<std::string> ChildProcess::read_output_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const std::size_t newline = unread_output_.find('\n'); newline != std::string::npos) {
      std::string line = unread_output_.substr(0, newline + 1);
      unread_output_.erase(0, newline + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched{output_fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    std::array<char, 4096> buffer{};
    const ssize_t count = read(output_fd_, buffer.data(), buffer.size());
    if (count <= 0) {
      return std::nullopt;
    }
    unread_output_.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

std::string ChildProcess::read_output_to_end() {
  std::array<char, 4096> buffer{};
  for (ssize_t count = read(output_fd_, buffer.data(), buffer.size()); count > 0;
       count = read(output_fd_, buffer.data(), buffer.size())) {
    unread_output_.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return std::exchange(unread_output_, {});
}

void ChildProcess::close_output() { close_fd(output_fd_); }

void ChildProcess::send_signal(int signal) const { kill(pid_, signal); }

ProcessResult ChildProcess::wait() {
  ProcessResult result;
  if (output_fd_ >= 0) {
    result.standard_output = read_output_to_end();
  }
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (!output_path_.empty()) {
    result.standard_output = read_and_remove(output_path_);
    output_path_.clear();
  }
  result.standard_error = read_and_remove(error_path_);
  error_path_.clear();
  return result;
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& input) {
  ChildStreams streams;
  streams.input_text = input;
  ChildProcess child(program, arguments, environment, streams);
  return child.wait();
}

}  // namespace nct::testing
