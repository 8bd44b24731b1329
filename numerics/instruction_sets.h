// The vector instruction sets the kernels are built for, widest first, each
// with its name, the doubles one of its vectors holds, and whether this
// processor runs it.  The narrowest one of
// each architecture is part of its base and always runs.
#pragma once

#include <cstddef>

namespace numerics {

template <class... Isas>
struct IsaList {};

#if defined(__x86_64__) || defined(_M_X64)

struct Avx512 {
  static constexpr const char* name = "avx512";
  static constexpr int lanes = 8;
  static bool supported() { return __builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0; }
};
// AVX2 with the fused multiply-add of the FMA extension, which every
// processor with AVX2 has.
struct Avx2 {
  static constexpr const char* name = "avx2";
  static constexpr int lanes = 4;
  static bool supported() {
    return __builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
  }
};
struct Sse2 {
  static constexpr const char* name = "sse2";
  static constexpr int lanes = 2;
  static bool supported() { return true; }
};
using VectorIsas = IsaList<Avx512, Avx2, Sse2>;

#elif defined(__aarch64__)

// Advanced SIMD (NEON) is part of every 64-bit ARM processor.
struct Neon {
  static constexpr const char* name = "neon";
  static constexpr int lanes = 2;
  static bool supported() { return true; }
};
using VectorIsas = IsaList<Neon>;

#elif defined(__wasm_simd128__)

// WebAssembly's 128-bit SIMD: the module is built with it, and every engine
// that runs the module has it.
struct Simd128 {
  static constexpr const char* name = "simd128";
  static constexpr int lanes = 2;
  static bool supported() { return true; }
};
using VectorIsas = IsaList<Simd128>;

#else
#error "no vector instruction set is known for this architecture"
#endif

template <class... Isas>
constexpr std::size_t count_of(IsaList<Isas...>) {
  return sizeof...(Isas);
}
inline constexpr std::size_t vector_isa_count = count_of(VectorIsas{});

}  // namespace numerics
