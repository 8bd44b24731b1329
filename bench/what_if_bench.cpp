// The time of one frame of the viewer page's time control: one what-if
// document (plot/analysis/what_if.h) at a step m inside the run, where the
// continuum's series takes about as many terms as a frame allows, for the
// programs' grids and the finest ones the knobs reach.
//
// Usage: what_if_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <string>

#include "plot/analysis/what_if.h"

namespace {

void frame(benchmark::State& state, const char* query) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string document = analysis::what_if(query);
    bytes = document.size();
    benchmark::DoNotOptimize(document.data());
  }
  state.counters["document_bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(frame, 1D_N20, "program=1&level=1&run=1.05&intervals=20&step=45678")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, 1D_N200, "program=1&level=1&run=1.05&intervals=200&step=45678")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, 2D_N10, "program=2&level=1&intervals=10&step=45678")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, 2D_N50, "program=2&level=1&intervals=50&step=45678")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
