// The check as a pipeline: each step in the order it runs, the steps
// themselves in solutions_step, cases_step, cache_step, runs_step and
// results_step.
#include "check.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "cache_step.hpp"
#include "cases_step.hpp"
#include "check_run.hpp"
#include "results_step.hpp"
#include "runs_step.hpp"
#include "solutions_step.hpp"

namespace factor::check {

// Runs one check from start to exit status, around one CheckRun that the steps fill and read in
// turn. Paths are checked before any case is made. Cases and limits then come either from a cache
// that already has them, or from loading or making the cases, running the reference and setting
// the limits, in that order. Writing a set ends there; otherwise submissions are built and run,
// and their results are summarized, reported and turned into the status.
int run_check(const Options& options, const std::string& self) {
  CheckRun check(options, self, options.jobs != 0 ? options.jobs : processors_available());
  check.grading.settings = options.settings;
  check.grading.settings.sandbox = options.sandbox;
  check.grading.options = repeat_options(options);
  // A copy with --case cleared, so that case_options repeats this check without naming a single
  // case.
  Options every_case = options;
  every_case.only_case.clear();
  check.grading.case_options = repeat_options(every_case);
  check.grading.feedback_dir = options.feedback_dir;
  const bool writing = !options.write_dir.empty();
  check_input_paths(options);
  const std::vector<Solution> solutions = writing ? std::vector<Solution>{} : solutions_of(options);
  check_output_paths(options, solutions);
  if (!writing) add_solutions(check, solutions);
  if (options.sandbox && !writing) plan_sandboxes(check);
  if (!options.cache_dir.empty()) open_grading_cache(check);
  // Comes after the cache is opened, because the kept runs take its identity.
  if (!options.keep_runs_dir.empty() && !writing)
    check.kept.emplace(options.keep_runs_dir, options.keep_runs_limit_mib * (std::size_t{1} << 20),
                       check.cache ? check.cache->identity() : "");
  if (check.cache && check.cache->has_cases()) {
    check.cache->load_cases(check.grading);
    begin_cached_grading(check);
  } else {
    if (!options.settings.cases_dir.empty()) {
      load_written_cases(check);
    } else {
      make_cases(check);
    }
    run_reference(check);
    set_time_limits(check);
    // Saved only once the limits are set: a later call that finds cases here skips the three steps
    // above.
    if (check.cache) check.cache->save_cases(check.grading);
  }
  if (writing) {
    write_set(check);
    return kAllPassed;
  }
  // Kept results first, so that only what runs is built.
  if (check.cache) take_kept_results(check);
  if (check.kept) check.kept->make_folders(check.grading.runs);
  build_submissions(check);
  if (check.cache) save_build_failures(check);
  run_solutions(check);
  summarize(check.grading);
  if (check.cache) mark_kept_results(check);
  report(check);
  if (!options.keep_runs_dir.empty()) keep_all_runs(check);
  if (check.cache && !cache_saved(check)) return kSetupError;
  return overall_verdict(check.grading) == SolutionVerdict::passed ? kAllPassed : kSomeFailed;
}

}  // namespace factor::check
