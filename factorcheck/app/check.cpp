// The check as a pipeline: each step in the order it runs, the steps
// themselves in solutions_step, cases_step, runs_step and results_step.
#include "check.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "cases_step.hpp"
#include "check_run.hpp"
#include "results_step.hpp"
#include "runs_step.hpp"
#include "solutions_step.hpp"

namespace factor::check {

int run_check(const Options& options, const std::string& self) {
  CheckRun check(options, self, options.jobs != 0 ? options.jobs : processors_available());
  check.grading.settings = options.settings;
  check.grading.options = repeat_options(options);
  check.grading.feedback_dir = options.feedback_dir;
  const bool writing = !options.write_dir.empty();
  check_input_paths(options);
  const std::vector<Solution> solutions = writing ? std::vector<Solution>{} : solutions_of(options);
  check_output_paths(options, solutions);
  if (!writing) add_solutions(check, solutions);
  if (options.sandbox && !writing) plan_sandboxes(check);
  if (!options.keep_runs_dir.empty() && !writing)
    check.kept.emplace(options.keep_runs_dir, options.keep_runs_limit_mib * (std::size_t{1} << 20),
                       check.grading.runs);
  if (!writing) build_submissions(check);
  if (!options.cache_dir.empty())
    check.cache = open_cache(options.cache_dir, cache_settings(options), options.seed, self);
  if (check.cache && check.cache->has_cases) {
    load_cached_cases(*check.cache, check.grading);
  } else {
    if (!options.settings.cases_dir.empty()) {
      load_written_cases(check);
    } else {
      make_cases(check);
    }
    run_reference(check);
    set_time_limits(check);
    if (check.cache) save_cached_cases(*check.cache, check.grading);
  }
  if (writing) {
    write_set(check);
    return 0;
  }
  if (check.cache) take_kept_results(check);
  run_solutions(check);
  if (check.cache) save_results(check);
  summarize(check.grading);
  report(check);
  if (!options.keep_runs_dir.empty()) keep_all_runs(check);
  return overall_verdict(check.grading) == SolutionVerdict::passed ? 0 : 1;
}

}  // namespace factor::check
