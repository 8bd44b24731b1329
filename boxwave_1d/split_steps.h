// The runs of a group shared among threads: the calling thread computes the
// first runs and the workers the later ones, each share whole vectors of the
// kernel, the first share the largest.  The calling thread can use the first
// runs (write their records) while the workers compute; a worker that cannot
// be started leaves its share to the calling thread.  Every run gets the bits
// the kernel alone gives it, whoever computes it.
#pragma once

#include <cstddef>
#include <span>

#include "boxwave_1d/time_steps.h"
#include "platform/worker_thread.h"

namespace boxwave_1d {

// The most threads a group is shared among: one run each.
inline constexpr int most_threads = runs_per_group;

// Where each share of `count` runs ends, in vectors of runs_per_vector runs
// shared among at most `threads` threads; returns the number of shares.
int share_ends(int count, int runs_per_vector, int threads, int ends[most_threads]);

class SplitSteps {
 public:
  // nsteps steps of every run on `kernel` (whose vectors hold `lanes`
  // doubles, lanes / 2 runs), on at most `threads` threads in all.  Returns
  // once the first runs are done, the count of those.
  std::size_t begin(StepKernel kernel, int lanes, std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci,
                    double dx, int threads);

  // Waits, asleep, until every run is done.
  void finish();

 private:
  struct Share {
    SplitSteps* owner;
    std::span<const Run> runs;
    platform::WorkerThread worker;
  };
  static void compute(void* share);

  StepKernel kernel_ = nullptr;
  int ngrid_ = 0, nsteps_ = 0;
  Complex32 ci_{};
  double dx_ = 0;
  Share shares_[most_threads];
  int share_count_ = 0;
};

// The time steps of a group as the program calls them: nsteps steps of every
// run on the widest kernel this processor runs, shared among the processors
// the process may run on.  Returns once the first runs are done, the count of
// those; finish_steps waits for the rest.  One group at a time.
std::size_t begin_steps(std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci, double dx);
void finish_steps();

}  // namespace boxwave_1d
