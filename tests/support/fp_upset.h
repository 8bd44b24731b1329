// A floating-point environment unlike the programs': rounding toward zero,
// subnormal results and operands flushed to zero.  For as long as the object
// lives; the programs' environment is set again after it.
#pragma once

#include <cfenv>
#include <cstdint>

#include "platform/fp_control.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace test_support {

class UpsetFpEnvironment {
 public:
  UpsetFpEnvironment() {
    std::fesetround(FE_TOWARDZERO);
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush to zero, denormals are zero
#elif defined(__aarch64__)
    std::uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    fpcr |= std::uint64_t{1} << 24;  // flush to zero
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#endif
  }
  ~UpsetFpEnvironment() { platform::set_fp_environment(); }
  UpsetFpEnvironment(const UpsetFpEnvironment&) = delete;
  UpsetFpEnvironment& operator=(const UpsetFpEnvironment&) = delete;
};

}  // namespace test_support
