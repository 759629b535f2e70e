// The state of one check as its steps (solutions_step, cases_step,
// runs_step, results_step) pass it on, and what every step uses: the runs
// of many jobs with a progress line, the names of the cases.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builds.hpp"
#include "check.hpp"
#include "grading.hpp"
#include "grading_cache.hpp"
#include "kept_runs.hpp"
#include "options.hpp"
#include "process_pool.hpp"
#include "sandbox_plan.hpp"

namespace factor::check {

// What a check holds besides its Grading while it goes.
struct CheckRun {
  CheckRun(const Options& options, std::string self, unsigned jobs)
      : options(options), self(std::move(self)), jobs(jobs) {}
  const Options& options;
  std::string self;  // this program, which runs as the helper and the reference
  unsigned jobs;     // runs at a time
  Grading grading;
  std::optional<SandboxPlanner> planner;         // --sandbox: each solution's sandbox
  std::map<std::string, std::string> launchers;  // per program, the interpreter behind it
  std::vector<std::string> covered_copies;       // --sandbox: notes for the report
  std::vector<Outcome> given;                    // --cases: the set's answers, per case
  std::vector<double> floors;                    // --cases: the set's time limits, per case
  std::optional<GradingCache> cache;             // --cache: the grading cache, locked
  std::vector<std::string> keys;                 // --cache: per solution, its result key or ""
  std::vector<std::string> cache_errors;         // --cache: results that could not be saved
  std::optional<Builds> builds;                  // the submissions given as sources
  std::optional<KeptRuns> kept;                  // --keep-runs: the folder of every run
};

// The processors this process may run on (its affinity, as taskset or a
// container sets it, where the system tells), at least 1.
unsigned processors_available();

// The names of the cases, once per solution run on them.
std::vector<std::string> case_names(const std::vector<CheckCase>& cases, std::size_t solutions);

// Called as each job of run_all ends, with every job's outcome so far (it
// may move the ended ones out).
using OnEnded = std::function<void(std::size_t job, std::vector<Outcome>& outcomes)>;

// Every job, with the progress line over names.
std::vector<Outcome> run_all(const CheckRun& check, const std::vector<Job>& work, const char* what,
                             std::vector<std::string> names, const OnEnded& on_ended = {});

}  // namespace factor::check
