// The steps that make the cases: from a written set (--cases) or from the
// seed, the reference's answers and what else they allow, the time limits,
// and the set written (--write).
#pragma once

#include "check_run.hpp"

namespace factor::check {

// Step: the cases of a written set (--cases), maybe only the one --case
// names, with the set's answers and limits.
void load_written_cases(CheckRun& check);

// Step: the cases from the seed (every one, or the one --case names), their
// inputs generated.
void make_cases(CheckRun& check);

// Step: the reference on every case (for a written set, its answers stay
// the set's and the reference gives the times), then the answers allowed.
void run_reference(CheckRun& check);

// Step: the limits of every case: the straightforward method timed on this
// machine (for a written set, the nominal figures, so that the same seed
// writes the same files), and its time on each case from the steps it takes
// there (found from the reference's answers). A written set's limit holds as
// a floor: this machine's own may only be longer.
void set_time_limits(CheckRun& check);

// Step (--write): the set on disk, and the line that says so.
void write_set(const CheckRun& check);

}  // namespace factor::check
