#include "boxwave_1d/split_steps.h"

#include <algorithm>

#include "platform/processors.h"

namespace boxwave_1d {

int share_ends(int count, int runs_per_vector, int threads, int ends[most_threads]) {
  if (count <= 0) return 0;
  int vectors = (count + runs_per_vector - 1) / runs_per_vector;
  int shares = std::clamp(threads, 1, std::min(vectors, most_threads));
  int taken = 0;
  for (int s = 0; s < shares; ++s) {
    // The rounding up leaves the largest share to the first thread.
    const int mine = (vectors + (shares - s) - 1) / (shares - s);
    vectors -= mine;
    taken += mine;
    ends[s] = std::min(count, taken * runs_per_vector);
  }
  return shares;
}

void SplitSteps::compute(void* share) {
  const Share& s = *static_cast<Share*>(share);
  const SplitSteps& o = *s.owner;
  o.kernel_(s.runs, o.ngrid_, o.nsteps_, o.ci_, o.dx_);
}

std::size_t SplitSteps::begin(StepKernel kernel, int lanes, std::span<const Run> runs, int ngrid, int nsteps,
                              Complex32 ci, double dx, int threads) {
  kernel_ = kernel;
  ngrid_ = ngrid;
  nsteps_ = nsteps;
  ci_ = ci;
  dx_ = dx;
  int ends[most_threads];
  share_count_ = share_ends(static_cast<int>(runs.size()), std::max(1, lanes / 2), threads, ends);
  for (int s = 0, first = 0; s < share_count_; first = ends[s++]) {
    shares_[s].owner = this;
    shares_[s].runs = runs.subspan(first, ends[s] - first);
  }
  // The later shares first, so that the workers start before this thread is
  // busy; a share without a worker is this thread's after its own.
  for (int s = 1; s < share_count_; ++s) platform::start_worker(shares_[s].worker, compute, &shares_[s]);
  std::size_t done = 0;
  for (int s = 0; s < share_count_; ++s) {
    if (s > 0 && shares_[s].worker.system_handle != 0) continue;
    compute(&shares_[s]);
    if (done == static_cast<std::size_t>(s == 0 ? 0 : ends[s - 1])) done = ends[s];
  }
  return share_count_ == 0 ? runs.size() : done;
}

void SplitSteps::finish() {
  for (int s = 1; s < share_count_; ++s) platform::join_worker(shares_[s].worker);
  share_count_ = 0;
}

namespace {
SplitSteps program_split;
}  // namespace

std::size_t begin_steps(std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci, double dx) {
  static const int threads = platform::usable_processors();
  const auto& kernels = vector_kernels();
  return program_split.begin(kernels.widest, kernels.widest_lanes, runs, ngrid, nsteps, ci, dx, threads);
}

void finish_steps() { program_split.finish(); }

}  // namespace boxwave_1d
