#include "cli/interruption.hpp"

#include <pthread.h>
#include <unistd.h>

#include <array>

namespace nct::cli {
namespace {

constexpr std::array deferred_signals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t first_signal = 0;
sigset_t wait_mask;
bool deferred = false;

extern "C" void note_signal(int signal) {
  if (first_signal == 0) {
    first_signal = signal;
  }
}

}  // namespace

void defer_interruptions() {
  sigset_t blocked;
  sigemptyset(&blocked);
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
    sigaddset(&blocked, signal);
  }
  pthread_sigmask(SIG_BLOCK, &blocked, &wait_mask);
  for (const int signal : deferred_signals) {
    sigdelset(&wait_mask, signal);
  }
  deferred = true;
}

const sigset_t* waiting_signal_mask() { return deferred ? &wait_mask : nullptr; }

int received_interruption() { return first_signal; }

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
