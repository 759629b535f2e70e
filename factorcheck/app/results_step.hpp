// The steps that write the results: the result files opened before any
// run (a wrong path costs no check), the report on standard output, the
// feedback files and the result files, and the kept runs' meta files.
#pragma once

#include <array>
#include <fstream>

#include "check_run.hpp"
#include "options.hpp"
#include "result_formats.hpp"

namespace factor::check {

// The result files, by format (result_formats.hpp).
using ResultFiles = std::array<std::ofstream, kResultFormatCount>;

// Makes the feedback folder and opens every result file the options name.
// Throws SetupError.
void open_result_files(const Options& options, ResultFiles& files);

// Step: the report on standard output, then the result files.
void report(const CheckRun& check, ResultFiles& files);

// Step (--keep-runs): every run's meta file on disk, and the line that says
// how many.
void keep_all_runs(CheckRun& check);

}  // namespace factor::check
