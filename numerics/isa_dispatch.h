// Kernels built once for each vector instruction set, and the choice among
// them at run time, so that one binary runs on any x86-64 processor.  A
// 64-bit ARM build has the one NEON kernel.
#pragma once

namespace numerics {

template <typename Kernel>
struct IsaKernel {
  const char* name;  // "avx512", "avx2", "sse2"; "neon"
  Kernel run;
  bool supported;    // whether this processor can run it
};

#if defined(__aarch64__)

// Advanced SIMD (NEON) is part of every 64-bit ARM processor: nothing to
// choose.
template <typename Kernel>
struct IsaKernels {
  IsaKernel<Kernel> all[1];
  Kernel widest;
};

template <typename Kernel>
IsaKernels<Kernel> isa_kernels(Kernel neon) {
  return {{{"neon", neon, true}}, neon};
}

#else

template <typename Kernel>
struct IsaKernels {
  IsaKernel<Kernel> all[3];  // widest first
  Kernel widest;             // the widest one this processor runs
};

// The AVX-512, AVX2 and SSE2 builds of one kernel; SSE2 is part of x86-64.
template <typename Kernel>
IsaKernels<Kernel> isa_kernels(Kernel avx512, Kernel avx2, Kernel sse2) {
  __builtin_cpu_init();
  IsaKernels<Kernel> k = {{{"avx512", avx512, __builtin_cpu_supports("avx512f") != 0},
                           {"avx2", avx2, __builtin_cpu_supports("avx2") != 0},
                           {"sse2", sse2, true}},
                          sse2};
  for (const IsaKernel<Kernel>& n : k.all) {
    if (n.supported) {
      k.widest = n.run;
      break;
    }
  }
  return k;
}

#endif

}  // namespace numerics
