// The step that runs the solutions: every solution not kept from a cache on
// every case (in rounds under --max-failures), the verdicts, and each
// solution's result saved in the cache as soon as its verdicts are final.
#pragma once

#include "check_run.hpp"

namespace factor::check {

// Step: every solution that can be started on every case, then the verdicts.
void run_solutions(CheckRun& check);

}  // namespace factor::check
