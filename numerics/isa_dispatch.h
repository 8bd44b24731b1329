// Kernels built once for each vector instruction set of the build, and the
// choice among them at run time, so that one binary runs on any processor of
// its architecture.
#pragma once

#include <cstddef>

#include "numerics/instruction_sets.h"

namespace numerics {

template <typename Kernel>
struct IsaKernel {
  const char* name;  // the instruction set's, e.g. "avx2"
  Kernel run;
  bool supported;    // whether this processor can run it
  int lanes;         // doubles in one vector of the set
};

// The kernels of one program, one for each instruction set of the build,
// widest first, and the widest one this processor runs with the doubles one
// of its vectors holds.
template <typename Kernel>
struct IsaKernels {
  static constexpr std::size_t count = vector_isa_count;
  IsaKernel<Kernel> all[count];
  Kernel widest;
  int widest_lanes;

  const IsaKernel<Kernel>* begin() const { return all; }
  const IsaKernel<Kernel>* end() const { return all + count; }
};

// kernel_for(Isa{}) gives the kernel built for instruction set Isa.
template <typename Kernel, typename KernelFor, typename... Isas>
IsaKernels<Kernel> isa_kernels_of(KernelFor kernel_for, IsaList<Isas...>) {
  IsaKernels<Kernel> k = {{{Isas::name, kernel_for(Isas{}), Isas::supported(), Isas::lanes}...}, nullptr, 0};
  for (const IsaKernel<Kernel>& n : k.all) {
    if (n.supported) {
      k.widest = n.run;
      k.widest_lanes = n.lanes;
      break;
    }
  }
  return k;
}

template <typename Kernel, typename KernelFor>
IsaKernels<Kernel> isa_kernels(KernelFor kernel_for) {
  return isa_kernels_of<Kernel>(kernel_for, VectorIsas{});
}

}  // namespace numerics
