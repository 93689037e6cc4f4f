// The channel through which the numerical routines and the request show their messages. A front end
// installs its receiver for the duration of a request: the window shows a modal box, the command line
// prints a line, a test records the text.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace nct::platform {

class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // Shows one message and returns once the user has seen it.
  virtual void show_message(std::string_view text) = 0;

 protected:
  MessageReceiver() = default;
  MessageReceiver(const MessageReceiver&) = default;
  MessageReceiver& operator=(const MessageReceiver&) = default;
};

// Routes this thread's messages to `receiver` while it lives; the previous route is restored after.
class MessageRoute {
 public:
  explicit MessageRoute(MessageReceiver& receiver);
  ~MessageRoute();
  MessageRoute(const MessageRoute&) = delete;
  MessageRoute& operator=(const MessageRoute&) = delete;

 private:
  MessageReceiver* previous_;
};

// Shows `text` through this thread's route (standard error where none is installed).
//
// Inside a guarded computation a pending floating-point fault is raised first, so the computation ends
// where a trapping unit would have ended it, before any later message. The receiver runs with the
// computation's floating-point environment saved and restored around it, so nothing it does can
// change the computation's results or fault flags.
void show_message(std::string_view text);

// The text an error report shows for an exception that ended a request: its message with a full stop
// appended unless it already ends in one.
std::string error_report_text(const std::exception& error);

}  // namespace nct::platform
