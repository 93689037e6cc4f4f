// SIGINT, SIGTERM and SIGHUP during a batch end it between lines instead of in the middle of one.
// The three signals stay blocked in the batch's threads. The main thread sees them in two ways: a
// wait for a stream in ppoll(2) with waiting_signal_mask() runs the handler (no wait can miss a
// signal: the race of a flag test followed by a blocking read cannot happen), and
// received_interruption(), asked between chunks, between blocks of lines and before each piece of
// output, takes a signal that is still pending (sigtimedwait(2) without waiting). The second way
// matters when a stream is always ready: ppoll then returns at once with the signal still pending.
// Either way a signal is never acted on in the middle of a computation or a line's output.
#pragma once

#include <csignal>

namespace nct::cli {

// Installs a one-shot handler for each of the three signals that is not ignored (a signal ignored
// by whoever started the process stays ignored), and blocks them in the calling thread and in the
// threads it starts afterwards. A second signal of the same kind ends the process at its next wait.
void defer_interruptions();

// The mask to wait with in ppoll: the caller's mask without the three signals; nullptr (leave the
// mask alone) before defer_interruptions().
const sigset_t* waiting_signal_mask();

// The first of the three signals received so far, or 0. When none has been received it takes one
// that is pending, without waiting. Only for the thread that called defer_interruptions().
int received_interruption();

// Ends the process by `signal` with its default action, so that the parent sees it ended by that
// signal (status 128 + the signal's number in a shell).
[[noreturn]] void end_by_signal(int signal);

}  // namespace nct::cli
