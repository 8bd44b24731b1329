// The runs of a group shared among threads: the calling thread computes the
// first runs and the workers the later ones, each share whole vectors of the
// kernel.  The calling thread's share is the smallest, since it also uses the
// runs (writes their records) as they become ready: its own first, then each
// worker's vector by vector, while the workers compute the rest.  A worker
// that cannot be started leaves its share to the calling thread.  Every run
// gets the bits the kernel alone gives it, whoever computes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "boxwave_1d/time_steps.h"
#include "platform/worker_thread.h"

namespace boxwave_1d {

// The most threads a group is shared among: one run each.
inline constexpr int most_threads = runs_per_group;

// Where each share of `count` runs ends, in vectors of runs_per_vector runs
// shared among at most `threads` threads, the first (the calling thread's)
// the smallest; returns the number of shares.
int share_ends(int count, int runs_per_vector, int threads, int ends[most_threads]);

class SplitSteps {
 public:
  // nsteps steps of every run on `kernel` (whose vectors hold `lanes`
  // doubles, lanes / 2 runs), on at most `threads` threads in all.  Returns
  // once the first runs are done, the count of those.
  std::size_t begin(StepKernel kernel, int lanes, std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci,
                    double dx, int threads);

  // Waits, asleep, until run `run` (an index into begin's runs) is done.
  void wait_for(std::size_t run);

  // Waits, asleep, until every run is done.
  void finish();

 private:
  struct Share {
    SplitSteps* owner;
    std::span<const Run> runs;
    std::size_t first;  // of the group's runs
    // How many of the share's runs are done: a worker's grows vector by vector.
    std::atomic<std::uint32_t> ready{0};
    bool on_worker = false;
    platform::WorkerThread worker;
  };
  static void compute(void* share);

  StepKernel kernel_ = nullptr;
  int runs_per_vector_ = 1;
  int ngrid_ = 0, nsteps_ = 0;
  Complex32 ci_{};
  double dx_ = 0;
  Share shares_[most_threads];
  int share_count_ = 0;
};

// The time steps of a group as the program calls them: nsteps steps of every
// run on the widest kernel this processor runs, shared among the processors
// the process may run on.  Returns once the first runs are done, the count of
// those; wait_for_run waits for one of the others, finish_steps for all.  One
// group at a time.
std::size_t begin_steps(std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci, double dx);
void wait_for_run(std::size_t run);
void finish_steps();

}  // namespace boxwave_1d
