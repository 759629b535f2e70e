// The steps that write the results: the paths checked before anything is
// made (a wrong path costs no check, and a refused call leaves every file as
// it was), the report on standard output, the feedback files and the result
// files written whole at the end, and the kept runs' meta files.
#pragma once

#include <vector>

#include "check_run.hpp"
#include "options.hpp"
#include "solutions.hpp"

namespace factor::check {

// Step, before anything is made: every file that the check will write (the
// result files, the feedback folder) can be written, no two name one file
// and none names an input of the check (a solution's program or folder or
// a file its command names, the --solutions, --languages and --ids files,
// the --cases folder, the cache), compared by device and inode. Throws
// SetupError.
void check_output_paths(const Options& options, const std::vector<Solution>& solutions);

// Step: the report on standard output, then the feedback and result files,
// each written whole (file_output.hpp). A file that cannot be written keeps
// the others from nothing; the errors are thrown together afterwards, as a
// SetupError.
void report(const CheckRun& check);

// Step (--keep-runs): every run's meta file on disk, and the line that says
// how many.
void keep_all_runs(CheckRun& check);

}  // namespace factor::check
