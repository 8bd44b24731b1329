// The runs of the programs where they cannot be made: the plain module of
// the viewer page, for a browser without the vector instructions of their
// kernels.  No file is ever found to be a run, and the level rule says so.
#include "plot/analysis/program_runs.h"

namespace analysis {

bool runs_available() { return false; }

std::string program_run(Kind, std::int32_t) { return {}; }

bool run_writes(const Reading&, std::int32_t) { return false; }

}  // namespace analysis
