#include "cli/streams.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "cli/interruption.hpp"

namespace nct::cli {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Waits until `fd` is ready for `events` (or, with `may_wait` false, only looks). Returns the poll
// revents, 0 when not ready, -1 with errno set when the wait failed or was interrupted.
int wait_for(int fd, short events, bool may_wait) {
  pollfd watched{fd, events, 0};
  const timespec no_wait{0, 0};
  const int ready = ppoll(&watched, 1, may_wait ? nullptr : &no_wait, waiting_signal_mask());
  if (ready <= 0) {
    return ready;
  }
  if ((watched.revents & POLLNVAL) != 0) {
    errno = EBADF;
    return -1;
  }
  return watched.revents;
}

}  // namespace

InputFile::InputFile(std::string_view name) {
  if (name == "-") {
    fd_ = STDIN_FILENO;
    return;
  }
  fd_ = open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  owned_ = fd_ >= 0;
  error_number_ = fd_ < 0 ? errno : 0;
}

InputFile::~InputFile() {
  if (owned_) {
    close(fd_);
  }
}

LineReader::LineReader(int fd) : fd_(fd), buffer_(4 * max_line_bytes) {}

ReadLine LineReader::next(bool may_wait) {
  for (;;) {
    const std::string_view unread(buffer_.data() + begin_, end_ - begin_);
    if (at_start_ && (unread.size() >= byte_order_mark.size() || at_end_)) {
      at_start_ = false;
      if (unread.starts_with(byte_order_mark)) {
        begin_ += byte_order_mark.size();
        continue;
      }
    }
    const std::size_t newline = unread.find('\n');
    if (skipping_) {
      const bool line_ends = newline != std::string_view::npos;
      const std::size_t dropped = line_ends ? newline : unread.size();
      skip_over_long_bytes(dropped);
      begin_ += line_ends ? dropped + 1 : dropped;
      if (line_ends || at_end_) {
        skipping_ = false;
        return {StreamStatus::done, {}, skipped_content_};
      }
    } else if (newline != std::string_view::npos) {
      at_start_ = false;
      ReadLine line = complete_line(newline);
      begin_ += newline + 1;
      return line;
    } else if (unread.size() > max_line_bytes + 1) {  // + 1 for a carriage return before the newline
      skipping_ = true;
      skipped_content_ = false;
      skipped_return_ = false;
      continue;
    } else if (at_end_) {
      if (unread.empty()) {
        return {StreamStatus::end, {}, false};
      }
      ReadLine line = complete_line(unread.size());
      begin_ = end_;
      return line;
    }
    const StreamStatus status = fill(may_wait);
    if (status != StreamStatus::done) {
      return {status, {}, false};
    }
  }
}

ReadLine LineReader::complete_line(std::size_t length) {
  std::string_view text(buffer_.data() + begin_, length);
  if (text.ends_with('\r')) {
    text.remove_suffix(1);
  }
  if (text.size() > max_line_bytes) {
    return {StreamStatus::done, {}, !is_blank(text)};
  }
  return {StreamStatus::done, text, false};
}

// Drops `count` unread bytes of an over-long line, noting whether they hold more than spaces and
// tabs; a carriage return counts only if something follows it before the newline.
void LineReader::skip_over_long_bytes(std::size_t count) {
  for (const char c : std::string_view(buffer_.data() + begin_, count)) {
    if (skipped_return_) {
      skipped_content_ = true;
    }
    skipped_return_ = c == '\r';
    if (!skipped_return_ && c != ' ' && c != '\t') {
      skipped_content_ = true;
    }
  }
}

StreamStatus LineReader::fill(bool may_wait) {
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (end_ == buffer_.size()) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (received_interruption() != 0) {
    return StreamStatus::interrupted;  // pending, although the input may be ready
  }
  const int ready = wait_for(fd_, POLLIN, may_wait);
  if (ready == 0) {
    return StreamStatus::not_ready;
  }
  if (ready < 0) {
    if (errno != EINTR) {
      error_number_ = errno;
      return StreamStatus::failed;
    }
    return received_interruption() != 0 ? StreamStatus::interrupted : StreamStatus::done;
  }
  const ssize_t count = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
  if (count < 0) {
    if (errno == EINTR || errno == EAGAIN) {
      return StreamStatus::done;  // nothing read; the caller asks again
    }
    error_number_ = errno;
    return StreamStatus::failed;
  }
  if (count == 0) {
    at_end_ = true;
  }
  end_ += static_cast<std::size_t>(count);
  return StreamStatus::done;
}

StreamStatus OutputWriter::flush() {
  StreamStatus status = write_through(pending_.size(), true);
  if (status == StreamStatus::interrupted && written_ > 0 && pending_[written_ - 1] != '\n') {
    const std::size_t newline = pending_.find('\n', written_);
    if (write_through(newline == std::string::npos ? pending_.size() : newline + 1, false) == StreamStatus::failed) {
      status = StreamStatus::failed;
    }
  }
  if (status != StreamStatus::failed) {
    pending_.clear();
    written_ = 0;
  }
  return status;
}

// Writes up to `stop`, at most PIPE_BUF bytes after each wait: a pipe that ppoll calls writable
// takes that much without blocking, so a deferred signal is never held up by a stalled reader.
StreamStatus OutputWriter::write_through(std::size_t stop, bool stop_on_interruption) {
  while (written_ < stop) {
    if (stop_on_interruption && received_interruption() != 0) {
      return StreamStatus::interrupted;  // pending, although the output may be ready
    }
    if (wait_for(fd_, POLLOUT, true) < 0) {
      if (errno != EINTR) {
        error_number_ = errno;
        return StreamStatus::failed;
      }
      if (stop_on_interruption && received_interruption() != 0) {
        return StreamStatus::interrupted;
      }
      continue;
    }
    const std::size_t size = std::min<std::size_t>(stop - written_, PIPE_BUF);
    const ssize_t count = write(fd_, pending_.data() + written_, size);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      error_number_ = errno;
      return StreamStatus::failed;
    }
    written_ += static_cast<std::size_t>(count);
  }
  return StreamStatus::done;
}

}  // namespace nct::cli
