#include "boxwave_1d/split_steps.h"

#include <algorithm>

#include "platform/processors.h"
#include "platform/waits.h"

namespace boxwave_1d {

int share_ends(int count, int runs_per_vector, int threads, int ends[most_threads]) {
  if (count <= 0) return 0;
  int vectors = (count + runs_per_vector - 1) / runs_per_vector;
  int shares = std::clamp(threads, 1, std::min(vectors, most_threads));
  int taken = 0;
  for (int s = 0; s < shares; ++s) {
    // Rounded down for the calling thread, which writes the records besides;
    // rounded up for the workers, the first of them the largest.
    const int mine = s == 0 ? vectors / shares : (vectors + (shares - s) - 1) / (shares - s);
    vectors -= mine;
    taken += mine;
    ends[s] = std::min(count, taken * runs_per_vector);
  }
  return shares;
}

// A worker computes its share vector by vector, so that the calling thread
// can use each vector's runs while it computes the next; the calling thread
// computes a share all at once, interleaved in the kernel.
void SplitSteps::compute(void* share) {
  Share& s = *static_cast<Share*>(share);
  const SplitSteps& o = *s.owner;
  const std::size_t step = s.on_worker ? static_cast<std::size_t>(o.runs_per_vector_) : s.runs.size();
  for (std::size_t at = 0; at < s.runs.size(); at += step) {
    const std::size_t n = std::min(step, s.runs.size() - at);
    o.kernel_(s.runs.subspan(at, n), o.ngrid_, o.nsteps_, o.ci_, o.dx_);
    s.ready.store(static_cast<std::uint32_t>(at + n));
    if (s.on_worker) platform::wake_waiters(s.ready);
  }
}

std::size_t SplitSteps::begin(StepKernel kernel, int lanes, std::span<const Run> runs, int ngrid, int nsteps,
                              Complex32 ci, double dx, int threads) {
  kernel_ = kernel;
  runs_per_vector_ = std::max(1, lanes / 2);
  ngrid_ = ngrid;
  nsteps_ = nsteps;
  ci_ = ci;
  dx_ = dx;
  int ends[most_threads];
  share_count_ = share_ends(static_cast<int>(runs.size()), runs_per_vector_, threads, ends);
  for (int s = 0, first = 0; s < share_count_; first = ends[s++]) {
    shares_[s].owner = this;
    shares_[s].runs = runs.subspan(first, ends[s] - first);
    shares_[s].first = static_cast<std::size_t>(first);
    shares_[s].ready.store(0);
    shares_[s].on_worker = false;
  }
  // The later shares first, so that the workers start before this thread is
  // busy; a share without a worker is this thread's after its own.
  for (int s = 1; s < share_count_; ++s) {
    // Set before the worker starts, which reads it; cleared only where none did.
    shares_[s].on_worker = true;
    if (!platform::start_worker(shares_[s].worker, compute, &shares_[s])) shares_[s].on_worker = false;
  }
  std::size_t done = 0;
  for (int s = 0; s < share_count_; ++s) {
    if (shares_[s].on_worker) continue;
    compute(&shares_[s]);
    if (done == static_cast<std::size_t>(s == 0 ? 0 : ends[s - 1])) done = ends[s];
  }
  return share_count_ == 0 ? runs.size() : done;
}

void SplitSteps::wait_for(std::size_t run) {
  for (int s = share_count_ - 1; s >= 0; --s) {
    Share& share = shares_[s];
    if (run < share.first) continue;
    const std::size_t needed = run - share.first + 1;
    for (std::uint32_t ready = share.ready.load(); ready < needed; ready = share.ready.load())
      platform::wait_while_equal(share.ready, ready, 60 * 1000);
    return;
  }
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

void wait_for_run(std::size_t run) { program_split.wait_for(run); }

void finish_steps() { program_split.finish(); }

}  // namespace boxwave_1d
