#include "platform/fp_control.h"

#include <cstdint>

// The floating-point control of 64-bit ARM: FPCR for the modes, FPSR for the
// cumulative flags.  Every scalar and vector operation on doubles rounds to
// the 53-bit significand; there is no wider unit whose precision could be
// set, so double precision always holds and ExtendedPrecision has nothing to
// do (numerics/complex_numbers.h says why the complex division needs no wider
// precision here).

namespace platform {
namespace {

// FPCR: flush-inputs-to-zero bit 0 and alternate handling bit 1 (both
// FEAT_AFP, zero where absent), exception trap enables IOE DZE OFE UFE IXE in
// bits 12-8 and IDE bit 15, flush-to-zero for half precision bit 19,
// rounding mode in bits 23-22 (00 = to nearest), flush-to-zero bit 24,
// default-NaN bit 25.
constexpr std::uint64_t fpcr_fiz = 1u << 0;
constexpr std::uint64_t fpcr_ah = 1u << 1;
constexpr std::uint64_t fpcr_traps = 0x1Fu << 8 | 1u << 15;
constexpr std::uint64_t fpcr_fz16 = 1u << 19;
constexpr std::uint64_t fpcr_rounding = 3u << 22;
constexpr std::uint64_t fpcr_fz = 1u << 24;
constexpr std::uint64_t fpcr_dn = 1u << 25;

// FPSR: cumulative flags IOC DZC OFC UFC IXC in bits 4-0, IDC bit 7.
constexpr std::uint64_t fpsr_flags = 0x1Fu | 1u << 7;

std::uint64_t read_fpcr() {
  std::uint64_t v;
  __asm__ volatile("mrs %0, fpcr" : "=r"(v));
  return v;
}

void write_fpcr(std::uint64_t v) { __asm__ volatile("msr fpcr, %0" : : "r"(v)); }

std::uint64_t read_fpsr() {
  std::uint64_t v;
  __asm__ volatile("mrs %0, fpsr" : "=r"(v));
  return v;
}

void write_fpsr(std::uint64_t v) { __asm__ volatile("msr fpsr, %0" : : "r"(v)); }

}  // namespace

// Round to nearest, no trap, gradual underflow, and not-a-numbers handed on
// from the operands as on x86-64 rather than replaced by the default one.
void set_fp_environment() {
  write_fpcr(read_fpcr() & ~(fpcr_fiz | fpcr_ah | fpcr_traps | fpcr_fz16 | fpcr_rounding | fpcr_fz | fpcr_dn));
  write_fpsr(read_fpsr() & ~fpsr_flags);
}

FpSettings current_fp_settings() {
  const std::uint64_t cr = read_fpcr();
  FpSettings s;
  s.double_precision = true;
  s.round_to_nearest = (cr & fpcr_rounding) == 0;
  s.all_masked = (cr & fpcr_traps) == 0;
  s.gradual_underflow = (cr & (fpcr_fiz | fpcr_fz | fpcr_fz16)) == 0;
  s.flags_clear = (read_fpsr() & fpsr_flags) == 0;
  s.operand_nans = (cr & (fpcr_dn | fpcr_ah)) == 0;
  return s;
}

ExtendedPrecision::ExtendedPrecision() : saved_(0) {}

ExtendedPrecision::~ExtendedPrecision() {}

}  // namespace platform
