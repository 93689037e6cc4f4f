#include "platform/floating_point_guard.hpp"

#include <fpu_control.h>

#include <cstdint>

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

std::string error_report_text(const std::exception& error) {
  std::string text = error.what();
  if (!text.ends_with('.')) {
    text.push_back('.');
  }
  return text;
}

// The guard runs once per request, so it handles the x87 control and status words and the SSE MXCSR
// register directly: fegetenv/fesetenv save and load the whole 28-byte x87 environment, which costs
// several times as much. The full environment is saved only when the caller left flags raised.
namespace {

constexpr std::uint16_t x87_exception_flags = 0x3F;
constexpr std::uint32_t mxcsr_exception_flags = 0x3F;
constexpr std::uint32_t mxcsr_exception_masks = 0x1F80;
constexpr std::uint32_t mxcsr_rounding_control = 0x6000;  // zero: round to nearest

std::uint16_t x87_control_word() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}
void load_x87_control_word(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
std::uint16_t x87_status_word() {
  std::uint16_t word = 0;
  asm volatile("fnstsw %0" : "=m"(word));
  return word;
}
void clear_x87_exception_flags() { asm volatile("fnclex"); }
std::uint32_t mxcsr() {
  std::uint32_t word = 0;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}
void load_mxcsr(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

}  // namespace

FloatingPointGuard::FloatingPointGuard()
    : saved_control_word_(x87_control_word()), saved_mxcsr_(mxcsr()), enclosing_(active_guard) {
  caller_had_flags_ = (x87_status_word() & x87_exception_flags) != 0;
  if (caller_had_flags_) {
    fegetenv(&saved_environment_);
  }
  // Every exception masked (faults are read from the flags), round to nearest, 64-bit significand.
  clear_x87_exception_flags();
  load_x87_control_word(_FPU_DEFAULT);
  load_mxcsr((saved_mxcsr_ & ~(mxcsr_exception_flags | mxcsr_rounding_control)) | mxcsr_exception_masks);
  active_guard = this;
}

FloatingPointGuard::~FloatingPointGuard() {
  active_guard = enclosing_;
  if (caller_had_flags_) {
    fesetenv(&saved_environment_);
    return;
  }
  clear_x87_exception_flags();
  load_x87_control_word(saved_control_word_);
  load_mxcsr(saved_mxcsr_);
}

bool runs_at_full_precision_to_nearest() {
  constexpr std::uint16_t precision_and_rounding = 0x0F00;  // precision and rounding control bits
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
