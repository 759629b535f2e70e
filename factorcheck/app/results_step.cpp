// The steps that write the results.
#include "results_step.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "check_report.hpp"
#include "grading_table.hpp"
#include "solution_report.hpp"
#include "terminal_text.hpp"

namespace factor::check {

void open_result_files(const Options& options, ResultFiles& files) {
  std::error_code error;
  if (!options.feedback_dir.empty() &&
      !std::filesystem::is_directory(options.feedback_dir, error) &&
      !std::filesystem::create_directories(options.feedback_dir, error))
    throw SetupError("cannot make '" + options.feedback_dir + "': " + error.message());
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    const std::string& path = options.result_files[f];
    if (path.empty()) continue;
    files[f].open(path, std::ios::binary | std::ios::trunc);
    if (!files[f]) throw SetupError("cannot write '" + path + "': " + std::strerror(errno));
  }
}

// Step (--keep-runs): every run's meta file on disk, and the line that says
// how many.
void keep_all_runs(CheckRun& check) {
  const KeptSummary kept = check.kept->finish(check.grading);
  std::printf("Kept %zu runs (%zu bytes) in %s\n", kept.runs, kept.bytes,
              check.options.keep_runs_dir.c_str());
  if (!kept.stopped.empty()) {
    std::printf("Stopped keeping at %s: the folder would have passed %zu MiB (--keep-runs-limit)\n",
                kept.stopped.c_str(), check.options.keep_runs_limit_mib);
  }
}

// Step: the report on standard output, then the result files.
void report(const CheckRun& check, ResultFiles& files) {
  if (check.options.grade) {
    print_grading_table(stdout, check.grading);
    print_build_notes(stdout, check.grading);
  } else {
    const SolutionRun& run = check.grading.runs[0];
    print_solution_report(stdout, check.grading, run, run.solution.name, check.options.shown,
                          !check.options.only_case.empty());
  }
  if (!check.options.feedback_dir.empty())
    write_feedback(check.options.feedback_dir, check.grading, check.options.shown);
  for (const std::string& note : check.covered_copies)
    std::printf("Note: %s\n", terminal_text(note).c_str());
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    if (files[f].is_open() &&
        !(files[f] << kResultFormats[f].write(check.grading, check.options.shown)).flush()) {
      throw SetupError("cannot write '" + check.options.result_files[f] +
                       "': " + std::strerror(errno));
    }
  }
}

}  // namespace factor::check
