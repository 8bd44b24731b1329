// Vector operations on 2 double lanes: WebAssembly SIMD128.
#pragma once

#include <wasm_simd128.h>

namespace numerics {

struct Simd128Ops {
  using D = double __attribute__((vector_size(16)));
  using M = long long __attribute__((vector_size(16)));  // the same lanes as 64-bit integers, for bit masks
  // f32x4.demote_f64x2_zero then f64x2.promote_low_f32x4: the same rounding
  // to single precision as the scalar f32.demote_f64 that stores a float.
  static D to_float_precision(D x) {
    return (D)wasm_f64x2_promote_low_f32x4(wasm_f32x4_demote_f64x2_zero((v128_t)x));
  }

  // The relaxed fused multiply-add may round once or twice, as the engine
  // likes: not used.
  static constexpr bool fused = false;
};

}  // namespace numerics
