// The floor under the kernels: how long this processor takes for one vector
// division, one addition and one round trip through single precision when
// nothing else waits, on 2, 4 and 8 double lanes (16 independent chains of
// each, so that only throughput counts).  The round trips are the kernels'
// own (numerics/vector_ops_*.h).  Compiled with -mavx512f: for processors
// with AVX-512 only.
//
// Usage: unit_bench

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "numerics/vector_ops_avx2.h"
#include "numerics/vector_ops_avx512.h"
#include "numerics/vector_ops_sse2.h"

namespace {

template <class D, class Op>
__attribute__((noinline)) double nanoseconds_per_op(Op op) {
  constexpr long rounds = 2000000;
  constexpr int chains = 16;
  double best = 1e9;
  for (int trial = 0; trial < 5; ++trial) {
    D v[chains];
    for (int i = 0; i < chains; ++i) v[i] = D{} + (1.0 + i * 1e-3);
    const auto start = std::chrono::steady_clock::now();
    for (long r = 0; r < rounds; ++r) {
#pragma GCC unroll 16
      for (int i = 0; i < chains; ++i) v[i] = op(v[i]);
      // The chains stay in registers and nothing is folded away.
#pragma GCC unroll 16
      for (int i = 0; i < chains; ++i) asm volatile("" : "+v"(v[i]));
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, s / (rounds * chains) * 1e9);
  }
  return best;
}

template <class Ops>
void report(const char* name) {
  using D = typename Ops::D;
  const double division = nanoseconds_per_op<D>([](D x) { return x / 1.0000001; });
  const double addition = nanoseconds_per_op<D>([](D x) { return x + 1e-9; });
  const double round_trip = nanoseconds_per_op<D>([](D x) { return Ops::to_float_precision(x); });
  std::printf("%-4s division %.3f ns   addition %.3f ns   round trip %.3f ns\n", name, division, addition, round_trip);
}

}  // namespace

int main() {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx512f")) return std::puts("unit_bench needs AVX-512"), 1;
  std::printf("Time per vector operation (best of 5):\n");
  report<numerics::Sse2Ops>("xmm");
  report<numerics::Avx2Ops>("ymm");
  report<numerics::Avx512Ops>("zmm");
}
