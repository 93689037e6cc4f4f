#include "platform/floating_point_guard.hpp"

#include <fpu_control.h>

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

FloatingPointGuard::FloatingPointGuard() : enclosing_(active_guard) {
  fegetenv(&saved_);
  // Every exception masked (faults are read from the flags), round to nearest, 64-bit significand.
  fpu_control_t control_word = _FPU_DEFAULT;
  _FPU_SETCW(control_word);
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
  active_guard = this;
}

FloatingPointGuard::~FloatingPointGuard() {
  active_guard = enclosing_;
  fesetenv(&saved_);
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
