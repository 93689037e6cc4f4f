#include "platform/floating_point_guard.hpp"

#include <fpu_control.h>
#include <xmmintrin.h>

namespace nct::platform {
namespace {

thread_local FloatingPointGuard* active_guard = nullptr;

}  // namespace

const char* FloatingPointFault::what() const noexcept {
  switch (kind_) {
    case FloatingPointFaultKind::overflow:
      return "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ";
    case FloatingPointFaultKind::zero_divide:
      return "0 による浮動小数点数除算";
    case FloatingPointFaultKind::invalid_operation:
      break;
  }
  return "不正な浮動小数点数演算命令";
}

// The guard runs once per request, so it sets the x87 control word and the SSE MXCSR register
// directly and tests and clears only the flags: fegetenv/fesetenv save and load the whole 28-byte x87
// environment, which costs several times as much. The full environment is saved only when the caller
// left x87 flags raised.
namespace {

constexpr unsigned mxcsr_exception_flags = 0x3F;
constexpr unsigned mxcsr_exception_masks = 0x1F80;
constexpr unsigned mxcsr_rounding_control = 0x6000;  // zero: round to nearest

fpu_control_t x87_control_word() {
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  return word;
}

void load_x87_control_word(fpu_control_t word) { _FPU_SETCW(word); }

// The x87 unit's exception flags cleared with its own instruction: feclearexcept stores and reloads
// the whole x87 environment to do it, which costs several times as much.
void clear_x87_flags() { __asm__ volatile("fnclex"); }

}  // namespace

FloatingPointGuard::FloatingPointGuard()
    : saved_control_word_(x87_control_word()), saved_mxcsr_(_mm_getcsr()), enclosing_(active_guard) {
  // Every exception masked (faults are read from the flags), round to nearest, 64-bit significand.
  // With the SSE flags cleared first, the flags left to test are the x87 unit's.
  _mm_setcsr((saved_mxcsr_ & ~(mxcsr_exception_flags | mxcsr_rounding_control)) | mxcsr_exception_masks);
  caller_had_flags_ = fetestexcept(FE_ALL_EXCEPT) != 0;
  if (caller_had_flags_) {
    fegetenv(&saved_environment_);
    feclearexcept(FE_ALL_EXCEPT);
  }
  load_x87_control_word(_FPU_DEFAULT);
  active_guard = this;
}

FloatingPointGuard::~FloatingPointGuard() {
  active_guard = enclosing_;
  if (caller_had_flags_) {
    fesetenv(&saved_environment_);
  } else {
    clear_x87_flags();  // the SSE flags come back with the caller's MXCSR below
    load_x87_control_word(saved_control_word_);
  }
  _mm_setcsr(saved_mxcsr_);
}

bool runs_at_full_precision_to_nearest() {
  constexpr fpu_control_t precision_and_rounding = 0x0F00;  // precision and rounding control bits
  return (x87_control_word() & precision_and_rounding) == (_FPU_EXTENDED | _FPU_RC_NEAREST);
}

void FloatingPointGuard::raise_pending_fault() {
  const int raised = fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  if ((raised & FE_OVERFLOW) != 0) {
    throw FloatingPointFault(FloatingPointFaultKind::overflow);
  }
  if ((raised & FE_DIVBYZERO) != 0) {
    throw FloatingPointFault(FloatingPointFaultKind::zero_divide);
  }
  if ((raised & FE_INVALID) != 0) {
    throw FloatingPointFault(FloatingPointFaultKind::invalid_operation);
  }
}

void FloatingPointGuard::raise_pending_fault_if_guarded() {
  if (active_guard != nullptr) {
    raise_pending_fault();
  }
}

}  // namespace nct::platform
