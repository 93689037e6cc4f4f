// The x87 control the accurate routines are written for, whatever the caller set: a 64-bit
// significand and rounding to nearest. Some run-times leave the precision control at 53 bits, which
// rounds every long double operation to double precision and costs the routines four digits.
//
// FullPrecision reads the control word (fnstcw, a few cycles) and loads a corrected one only where the
// precision or rounding differs; the caller's word comes back at the end of the scope. The exception
// masks and flags are left as they are. A public function holds one while it calls its computation,
// which is kept out of line ([[gnu::noinline]]) so that no arithmetic is moved across the load.
#pragma once

#include <fpu_control.h>

namespace nct::accurate::detail {

class FullPrecision {
 public:
  FullPrecision() noexcept {
    _FPU_GETCW(saved_);
    if ((saved_ & precision_and_rounding) != wanted) {
      fpu_control_t full = static_cast<fpu_control_t>((saved_ & ~precision_and_rounding) | wanted);
      _FPU_SETCW(full);
      changed_ = true;
    }
  }
  ~FullPrecision() {
    if (changed_) {
      _FPU_SETCW(saved_);
    }
  }
  FullPrecision(const FullPrecision&) = delete;
  FullPrecision& operator=(const FullPrecision&) = delete;

 private:
  static constexpr fpu_control_t precision_and_rounding = 0x0F00;          // PC (bits 8-9) and RC (10-11)
  static constexpr fpu_control_t wanted = _FPU_EXTENDED | _FPU_RC_NEAREST;  // 64 bits, to nearest
  fpu_control_t saved_ = 0;
  bool changed_ = false;
};

}  // namespace nct::accurate::detail
