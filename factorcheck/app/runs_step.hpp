// The steps that run the solutions: the kept results of a cache taken
// first, every other solution on every case (in rounds under
// --max-failures), the verdicts, and the new results saved.
#pragma once

#include <string>

#include "check_run.hpp"
#include "options.hpp"

namespace factor::check {

// Step: every solution that can be started on every case, then the verdicts.
void run_solutions(CheckRun& check);

// The options of a grading folder: those that change the cases or the
// verdicts (not the weights, which only count them), after the program.
std::string cache_settings(const Options& options);

// Step (--cache): the results of each solution that the folder holds for
// its key, judged again, unless --regrade.
void take_kept_results(CheckRun& check);

// Step (--cache): the results of the solutions run now, under their keys.
void save_results(const CheckRun& check);

}  // namespace factor::check
