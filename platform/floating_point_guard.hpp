// Floating-point faults of a computation, detected from the IEEE status flags rather than by traps.
//
// A computation runs under a FloatingPointGuard: it starts with clear fault flags, round-to-nearest and
// the x87 unit at its full 64-bit significand; raise_pending_fault() turns a raised overflow, division
// by zero or invalid operation into a FloatingPointFault exception that ends the computation.
// Underflow, denormal operands and inexact results stay silent.
#pragma once

#include <fenv.h>
#include <fpu_control.h>

#include <exception>

namespace nct::platform {

enum class FloatingPointFaultKind { overflow, zero_divide, invalid_operation };

class FloatingPointFault : public std::exception {
 public:
  explicit FloatingPointFault(FloatingPointFaultKind kind) : kind_(kind) {}
  FloatingPointFaultKind kind() const { return kind_; }
  // The fault's own text, for example "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ".
  const char* what() const noexcept override;

 private:
  FloatingPointFaultKind kind_;
};

class FloatingPointGuard {
 public:
  FloatingPointGuard();
  // Restores the environment found at construction: control words and flags.
  ~FloatingPointGuard();
  FloatingPointGuard(const FloatingPointGuard&) = delete;
  FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

  // Throws FloatingPointFault when a fault flag is raised: overflow first, then division by zero,
  // then invalid operation, the order in which one fault leads to the next.
  static void raise_pending_fault();

  // raise_pending_fault() when a guard is active on this thread; nothing otherwise.
  static void raise_pending_fault_if_guarded();

 private:
  fpu_control_t saved_control_word_;
  unsigned saved_mxcsr_;
  bool caller_had_flags_ = false;
  fenv_t saved_environment_{};  // only where the caller had flags raised
  FloatingPointGuard* enclosing_;
};

// Whether the x87 unit rounds to nearest at its full 64-bit significand, as computations need.
bool runs_at_full_precision_to_nearest();

// Keeps the floating-point environment of a computation, fault flags and control words, unchanged
// across whatever the enclosed code does (a message box runs an event loop, for example).
class PreservedFloatingPointEnvironment {
 public:
  PreservedFloatingPointEnvironment() { fegetenv(&saved_); }
  ~PreservedFloatingPointEnvironment() { fesetenv(&saved_); }
  PreservedFloatingPointEnvironment(const PreservedFloatingPointEnvironment&) = delete;
  PreservedFloatingPointEnvironment& operator=(const PreservedFloatingPointEnvironment&) = delete;

 private:
  fenv_t saved_{};
};

}  // namespace nct::platform
