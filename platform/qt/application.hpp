// The application object. Its top-level error handler reports an exception that ends an event
// handler in an error box (the exception's text with a full stop) and returns to the event loop, so
// no exception ever unwinds through the window system's own code.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace nct::platform::qt {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  // Runs an event handler; an exception it throws is reported by report_error() and goes no further.
  static void run_event_handler(const std::function<void()>& handler);

  // The error box for an exception that ended an event handler, titled with the active window's title.
  static void report_error(const std::exception& error);

  // Last line of defence for exceptions from event handlers that did not go through
  // run_event_handler().
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace nct::platform::qt
