#include "platform/fp_control.h"

#include <xmmintrin.h>

namespace platform {
namespace {

// x87 control word: precision control in bits 9-8 (10 = 53 bits, 11 = 64
// bits), rounding in bits 11-10 (00 = nearest), exception masks in bits 5-0.
constexpr std::uint16_t x87_masks = 0x003F;
constexpr std::uint16_t x87_precision = 0x0300;
constexpr std::uint16_t x87_double = 0x0200;
constexpr std::uint16_t x87_extended = 0x0300;
constexpr std::uint16_t x87_rounding = 0x0C00;

// MXCSR: flags in bits 5-0, DAZ bit 6, masks in bits 12-7, rounding in bits
// 14-13, FTZ bit 15.
constexpr unsigned mxcsr_flags = 0x003F;
constexpr unsigned mxcsr_daz = 0x0040;
constexpr unsigned mxcsr_masks = 0x1F80;
constexpr unsigned mxcsr_rounding = 0x6000;
constexpr unsigned mxcsr_ftz = 0x8000;

std::uint16_t read_x87_control() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void write_x87_control(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

std::uint16_t read_x87_status() {
  std::uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

}  // namespace

void set_fp_environment() {
  std::uint16_t cw = read_x87_control();
  cw = static_cast<std::uint16_t>((cw & ~(x87_precision | x87_rounding)) | x87_double | x87_masks);
  __asm__ volatile("fnclex");
  write_x87_control(cw);

  unsigned csr = _mm_getcsr();
  csr &= ~(mxcsr_flags | mxcsr_daz | mxcsr_rounding | mxcsr_ftz);
  csr |= mxcsr_masks;
  _mm_setcsr(csr);
}

FpSettings current_fp_settings() {
  std::uint16_t cw = read_x87_control();
  unsigned csr = _mm_getcsr();
  FpSettings s;
  s.double_precision = (cw & x87_precision) == x87_double;
  s.round_to_nearest = (cw & x87_rounding) == 0 && (csr & mxcsr_rounding) == 0;
  s.all_masked = (cw & x87_masks) == x87_masks && (csr & mxcsr_masks) == mxcsr_masks;
  s.gradual_underflow = (csr & (mxcsr_daz | mxcsr_ftz)) == 0;
  s.flags_clear = (csr & mxcsr_flags) == 0 && (read_x87_status() & 0x3F) == 0;
  s.operand_nans = true;  // x86 has no default-NaN mode
  return s;
}

ExtendedPrecision::ExtendedPrecision() : saved_(read_x87_control()) {
  write_x87_control(static_cast<std::uint16_t>((saved_ & ~x87_precision) | x87_extended));
}

ExtendedPrecision::~ExtendedPrecision() { write_x87_control(saved_); }

}  // namespace platform
