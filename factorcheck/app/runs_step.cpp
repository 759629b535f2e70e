// The steps that run the solutions and keep their results.
#include "runs_step.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "command.hpp"
#include "solutions_step.hpp"
#include "terminal_text.hpp"

namespace factor::check {
namespace {

// Bytes of a solution's standard output and error kept beyond twice the
// reference's: enough for the first difference (a long line of output; the
// report shows 200 bytes of the error stream); the rest is only counted.
constexpr std::size_t kKeptOutput = 64 << 10;
constexpr std::size_t kKeptError = 4 << 10;

// The runs of one solution, one per case, each under the case's limits and
// keeping of its output only what the comparison can use (with --keep-runs
// its streams are copied to the folder as well). Under --sandbox
// the solution's own sandbox is planned first; one it cannot run in is a row
// when grading, else an error.
void add_solution_jobs(CheckRun& check, SolutionRun& run, std::vector<Job>& work) {
  std::string program;
  const std::vector<std::string>& typed =
      run.built_command.empty() ? run.solution.command : run.built_command;
  std::vector<std::string> command = resolved_command(typed, *find_command(typed[0]), program);
  std::vector<std::string> sandbox;
  if (check.planner) {
    SandboxPlan plan = check.planner->plan(typed, command, program);
    if (!plan.cannot_run.empty() && !check.options.grade)
      throw SetupError("cannot run '" + terminal_text(run.solution.name) +
                       "': " + terminal_text(plan.cannot_run));
    run.cannot_run = plan.cannot_run;
    if (!run.cannot_run.empty()) return;
    for (const std::string& copy : plan.copies)
      check.covered_copies.push_back(run.solution.name + ": the sandbox covers " + copy +
                                     ", a copy of the reference");
    program = std::move(plan.program);
    command = std::move(plan.argv);
    sandbox = std::move(plan.words);
  }
  for (std::size_t i = 0; i < check.grading.cases.size(); ++i) {
    Job job;
    job.argv = command;
    job.program = program;
    job.input = check.grading.cases[i].input;
    job.limits.cpu_seconds = check.grading.timings[i].cpu_limit * run.time_factor;
    job.time_limit_seconds = wall_limit_for(job.limits.cpu_seconds);
    job.output_cap = check.options.settings.output_cap;
    job.limits.memory_bytes = check.options.settings.memory_mib << 20;
    job.limits.processes = check.options.settings.processes;
    job.sandbox = sandbox;
    job.keep_out = 2 * check.grading.expected[i].out.size() + kKeptOutput;
    job.keep_err = 2 * check.grading.expected[i].err.size() + kKeptError;
    if (check.kept)
      check.kept->attach(job, check.grading,
                         static_cast<std::size_t>(&run - check.grading.runs.data()), i);
    work.push_back(std::move(job));
  }
}

// Takes a solution's outcomes (from first on) and judges them; a solution
// that could not be executed is a row when grading, else an error.
void take_outcomes(const CheckRun& check, SolutionRun& run, std::vector<Outcome>& outcomes,
                   std::size_t first) {
  for (std::size_t i = 0; i < check.grading.cases.size(); ++i) {
    Outcome& got = outcomes[first + i];
    if (got.setup_error != 0) {
      throw SetupError(std::string("cannot start a run: ") + std::strerror(got.setup_error));
    }
    if (got.exec_error != 0 && run.cannot_run.empty())
      run.cannot_run = std::strerror(got.exec_error);
    run.outcomes.push_back(std::move(got));
  }
  if (run.cannot_run.empty()) {
    judge_runs(check.grading, run);
    return stop_after_failures(check.grading, run);
  }
  if (!check.options.grade)
    throw SetupError("cannot run '" + terminal_text(run.solution.command[0]) +
                     "': " + run.cannot_run);
  run.outcomes.clear();
}

// Cases each live solution runs per round under --max-failures: enough to
// keep the pool busy, few enough that a hopeless solution stops soon.
constexpr std::size_t kRoundCases = 16;

// Step under --max-failures: the solutions' runs in rounds of a few cases
// each, a solution dropping out once it has failed that many times; the
// cases it did not reach stay empty outcomes, which stop_after_failures
// makes "not run" (as it does the cases past the limit that a round ran).
void run_solutions_in_rounds(CheckRun& check, std::vector<SolutionRun*>& running,
                             std::vector<std::vector<Job>>& jobs) {
  const std::size_t cases = check.grading.cases.size();
  std::vector<std::vector<Outcome>> got(running.size(), std::vector<Outcome>(cases));
  std::vector<std::size_t> failures(running.size(), 0);
  for (std::size_t first = 0; first < cases; first += kRoundCases) {
    std::vector<Job> work;
    std::vector<std::pair<std::size_t, std::size_t>> where;  // (solution, case) of each job
    std::vector<std::string> names;
    const std::size_t end = std::min(cases, first + kRoundCases);
    for (std::size_t k = 0; k < running.size(); ++k) {
      if (failures[k] >= check.options.settings.max_failures) continue;
      for (std::size_t i = first; i < end; ++i) {
        work.push_back(jobs[k][i]);
        where.emplace_back(k, i);
        names.push_back(check.grading.cases[i].name + " (" + std::to_string(k + 1) + ")");
      }
    }
    if (work.empty()) break;
    std::vector<Outcome> outcomes = run_all(check, work, "runs", std::move(names));
    for (std::size_t j = 0; j < outcomes.size(); ++j)
      got[where[j].first][where[j].second] = std::move(outcomes[j]);
    for (std::size_t k = 0; k < running.size(); ++k) {
      SolutionRun trial = *running[k];  // its time factor judges its times
      trial.outcomes.assign(got[k].begin(), got[k].begin() + static_cast<std::ptrdiff_t>(end));
      judge_runs(check.grading, trial);
      failures[k] = failures_of(trial);
    }
  }
  for (std::size_t k = 0; k < running.size(); ++k) take_outcomes(check, *running[k], got[k], 0);
}

}  // namespace

// Step: every solution that can be started on every case, then the verdicts.
void run_solutions(CheckRun& check) {
  if (check.options.settings.max_failures != 0) {
    std::vector<SolutionRun*> running;
    std::vector<std::vector<Job>> jobs;
    for (SolutionRun& run : check.grading.runs) {
      if (!run.cannot_run.empty() || run.kept) continue;
      std::vector<Job> work;
      add_solution_jobs(check, run, work);
      if (!run.cannot_run.empty()) continue;
      running.push_back(&run);
      jobs.push_back(std::move(work));
    }
    return run_solutions_in_rounds(check, running, jobs);
  }
  std::vector<Job> work;
  std::vector<SolutionRun*> running;  // in the order of their runs in work
  for (SolutionRun& run : check.grading.runs) {
    if (!run.cannot_run.empty() || run.kept) continue;
    add_solution_jobs(check, run, work);
    if (run.cannot_run.empty()) running.push_back(&run);
  }
  std::vector<Outcome> outcomes =
      run_all(check, work, "runs", case_names(check.grading.cases, running.size()));
  for (std::size_t k = 0; k < running.size(); ++k)
    take_outcomes(check, *running[k], outcomes, k * check.grading.cases.size());
}

// The options of a grading folder: those that change the cases or the
// verdicts (not the weights, which only count them), after the program.
std::string cache_settings(const Options& options) {
  Options counted = options;
  counted.settings.weights = Weights{};
  return std::string(target_name(options.settings.target)) + repeat_options(counted);
}

// Step (--cache): the results of each solution that the folder holds for
// its key, judged again, unless --regrade.
void take_kept_results(CheckRun& check) {
  check.cache->languages = languages_text(source_settings(check.options, check.self).languages);
  for (SolutionRun& run : check.grading.runs) {
    check.keys.push_back(run.cannot_run.empty() ? result_key(*check.cache, run.solution) : "");
    if (check.options.regrade || !run.cannot_run.empty()) continue;
    std::optional<std::vector<Outcome>> kept =
        load_result(*check.cache, check.keys.back(), check.grading.cases.size());
    if (!kept) continue;
    run.outcomes = std::move(*kept);
    run.kept = true;
    judge_runs(check.grading, run);
    stop_after_failures(check.grading, run);
  }
}

// Step (--cache): the results of the solutions run now, under their keys.
void save_results(const CheckRun& check) {
  for (std::size_t k = 0; k < check.grading.runs.size(); ++k) {
    const SolutionRun& run = check.grading.runs[k];
    if (!run.kept && run.cannot_run.empty()) save_result(*check.cache, check.keys[k], run.outcomes);
  }
}

}  // namespace factor::check
