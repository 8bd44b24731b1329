// A program inside the run-time frame that computes on a worker thread as
// boxwave_1d does, for the systems whose fault probe is not built (Windows):
//   fp              the creating thread's floating-point environment upset
//                   (rounding toward zero, flush to zero), the sweep of level
//                   1 shared with a worker for 3000 steps; status 0 and
//                   "worker: the program's bits" when every run of the worker
//                   has the reference's bits, 1 otherwise;
//   invalid-address a worker writes to an invalid address; the address of the
//                   function that faults is written first ("entry" and 16
//                   hexadecimal digits).
// Status 3: no worker could be started; 4: a wrong argument.
#include <cstdint>
#include <cstring>
#include <vector>

#include "boxwave_1d/reference_step.h"
#include "boxwave_1d/split_steps.h"
#include "boxwave_1d/sweep.h"
#include "platform/handles.h"
#include "platform/worker_thread.h"
#include "runtime/runtime.h"
#include "tests/support/probe_output.h"
#include "tests/support/fp_upset.h"

namespace {

using numerics::Complex32;

volatile std::uintptr_t invalid_address = 16;

using test_support::announce;
using test_support::say;

struct Line {
  std::vector<Complex32> psi = std::vector<Complex32>(21, Complex32{1, 0});
  std::vector<Complex32> psinew = std::vector<Complex32>(21, Complex32{0, 0});
};

int worker_environment() {
  constexpr int nsteps = 3000;
  const double PERIOD = boxwave_1d::quantities_of(1, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD;
  std::vector<double> steps;
  for (double t = boxwave_1d::first_end(PERIOD); boxwave_1d::sweep_goes_on(PERIOD, t);
       t = boxwave_1d::next_end(PERIOD, t))
    steps.push_back(t / 90000);
  std::vector<Line> ref(steps.size()), run(steps.size());
  std::vector<boxwave_1d::Run> runs;
  for (std::size_t j = 0; j < steps.size(); ++j) {
    boxwave_1d::run_steps(ref[j].psi.data(), ref[j].psinew.data(), 20, nsteps, steps[j], {0, 1}, 0.05);
    runs.push_back({run[j].psi.data(), run[j].psinew.data(), steps[j]});
  }
  const auto& kernels = boxwave_1d::vector_kernels();
  boxwave_1d::SplitSteps split;
  std::size_t done;
  {
    test_support::UpsetFpEnvironment upset;
    done = split.begin(kernels.widest, kernels.widest_lanes, runs, 20, nsteps, {0, 1}, 0.05, 2);
  }
  split.finish();
  if (done == runs.size()) return 3;
  const auto same = [&](std::size_t j) { return std::memcmp(ref[j].psi.data(), run[j].psi.data(), 21 * 8) == 0; };
  if (same(0)) say("creator: the program's bits\n");  // the upset did not take
  for (std::size_t j = done; j < runs.size(); ++j) {
    if (!same(j)) {
      say("worker: other bits\n");
      return 1;
    }
  }
  say("worker: the program's bits\n");
  return 0;
}

[[gnu::noinline]] void write_invalid_address() { *reinterpret_cast<volatile int*>(invalid_address) = 1; }

int fault_in_worker() {
  announce(reinterpret_cast<std::uintptr_t>(write_invalid_address));
  platform::WorkerThread worker;
  if (!platform::start_worker(worker, [](void*) { write_invalid_address(); }, nullptr)) return 3;
  platform::join_worker(worker);
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  runtime::start_runtime();
  if (argc == 2 && std::strcmp(argv[1], "fp") == 0) runtime::end_program(worker_environment());
  if (argc == 2 && std::strcmp(argv[1], "invalid-address") == 0) runtime::end_program(fault_in_worker());
  say("usage: worker_probe fp|invalid-address\n");
  runtime::end_program(4);
}
