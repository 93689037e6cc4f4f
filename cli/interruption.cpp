#include "cli/interruption.hpp"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <ctime>

namespace nct::cli {
namespace {

constexpr std::array deferred_signals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t first_signal = 0;
sigset_t handled_signals;  // the three signals, less those that were ignored at the start
sigset_t wait_mask;
bool deferred = false;

extern "C" void note_signal(int signal) {
  if (first_signal == 0) {
    first_signal = signal;
  }
}

}  // namespace

void defer_interruptions() {
  sigemptyset(&handled_signals);
  for (const int signal : deferred_signals) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // no SA_RESTART: the wait returns at once
    sigaction(signal, &action, nullptr);
    sigaddset(&handled_signals, signal);
  }
  pthread_sigmask(SIG_BLOCK, &handled_signals, &wait_mask);
  for (const int signal : deferred_signals) {
    sigdelset(&wait_mask, signal);
  }
  deferred = true;
}

const sigset_t* waiting_signal_mask() { return deferred ? &wait_mask : nullptr; }

int received_interruption() {
  if (first_signal == 0 && deferred) {
    const timespec no_wait{0, 0};
    const int pending = sigtimedwait(&handled_signals, nullptr, &no_wait);
    if (pending > 0) {
      std::signal(pending, SIG_DFL);  // as the handler's SA_RESETHAND would have done
      first_signal = pending;
    }
  }
  return first_signal;
}

void end_by_signal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), signal);  // delivered to this thread before kill returns
  _exit(128 + signal);     // reached only if the signal did not end the process
}

}  // namespace nct::cli
