/*
 * Messages go to the receiver named by a per-thread pointer, which nested routes replace and put
 * back like a stack; a null pointer means standard error.
 */
#include "platform/message_channel.hpp"

#include "platform/floating_point_guard.hpp"

#include <iostream>

namespace nct::platform {
namespace {

class StandardErrorReceiver final : public MessageReceiver {
 public:
  void show_message(std::string_view text) override { std::cerr << text << '\n'; }
};

MessageReceiver& standard_error_receiver() {
  static StandardErrorReceiver receiver;
  return receiver;
}

thread_local MessageReceiver* current_receiver = nullptr;

}  // namespace

MessageRoute::MessageRoute(MessageReceiver& receiver) : previous_(current_receiver) {
  current_receiver = &receiver;
}

// Routes must end in reverse order, on the thread that created them, or current_receiver could be
// left pointing to a destroyed receiver.
MessageRoute::~MessageRoute() { current_receiver = previous_; }

void show_message(std::string_view text) {
  FloatingPointGuard::raise_pending_fault_if_guarded();
  const PreservedFloatingPointEnvironment preserved;
  MessageReceiver& receiver = current_receiver != nullptr ? *current_receiver : standard_error_receiver();
  receiver.show_message(text);
}

std::string error_report_text(const std::exception& error) {
  std::string text = error.what();
  // An empty message becomes ".", and "Overflow." stays as it is.
  if (!text.ends_with('.')) {
    text.push_back('.');
  }
  return text;
}

}  // namespace nct::platform
