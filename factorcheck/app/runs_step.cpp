// The steps that run the solutions and keep their results.
#include "runs_step.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "cache_step.hpp"
#include "command.hpp"
#include "interpreter.hpp"
#include "solutions_step.hpp"
#include "terminal_text.hpp"

namespace factor::check {
namespace {

// The real interpreter behind the launcher that name found at program
// (a pyenv shim), once per program; "" for any other program.
std::string launched_interpreter(CheckRun& check, const std::string& name,
                                 const std::string& program) {
  const auto known = check.launchers.find(program);
  if (known != check.launchers.end()) return known->second;
  return check.launchers.emplace(program, behind_launcher(name, program)).first->second;
}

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
  } else if (const std::string real = launched_interpreter(check, typed[0], program);
             !real.empty()) {
    program = real;  // not the launcher on every run
    command[0] = real;
  }
  for (std::size_t i = 0; i < check.grading.cases.size(); ++i) {
    Job job;
    job.argv = command;
    job.program = program;
    job.input = check.grading.cases[i].input;
    // The sandbox's own cost on top, taken off again from what the run used.
    job.limits.cpu_seconds =
        check.grading.timings[i].cpu_limit * run.time_factor + check.grading.sandbox_seconds;
    job.time_limit_seconds = wall_limit_for(job.limits.cpu_seconds);
    job.output_cap = check.options.settings.output_cap;
    job.limits.memory_bytes = check.options.settings.memory_mib << 20;
    job.limits.processes = check.options.settings.processes;
    job.sandbox = sandbox;
    const StreamCap kept = kept_streams(check.grading.expected[i]);
    job.keep_out = kept.out;
    // Of the error stream its start and its end (a traceback's last line).
    job.keep_err_end = kKeptError / 2;
    job.keep_err = kept.err - job.keep_err_end;
    if (check.kept)
      check.kept->attach(job, check.grading,
                         static_cast<std::size_t>(&run - check.grading.runs.data()), i);
    work.push_back(std::move(job));
  }
}

// The number of run among the grading's solutions.
std::size_t index_of(const CheckRun& check, const SolutionRun& run) {
  return static_cast<std::size_t>(&run - check.grading.runs.data());
}

// Whether the outcomes from first on are whole runs, each started and
// executed, so that they can be judged and saved as soon as they are in.
bool all_ran(const std::vector<Outcome>& outcomes, std::size_t first, std::size_t cases) {
  for (std::size_t i = first; i < first + cases; ++i) {
    if (outcomes[i].setup_error != 0 || outcomes[i].exec_error != 0) return false;
  }
  return true;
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
    got.cpu_seconds = std::max(0.0, got.cpu_seconds - check.grading.sandbox_seconds);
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
  std::vector<bool> saved(running.size(), false);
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
      if (saved[k]) continue;
      SolutionRun trial = *running[k];  // its time factor judges its times
      trial.outcomes.assign(got[k].begin(), got[k].begin() + static_cast<std::ptrdiff_t>(end));
      judge_runs(check.grading, trial);
      failures[k] = failures_of(trial);
      // Done once it has failed enough: taken and saved now.
      if (failures[k] >= check.options.settings.max_failures && all_ran(got[k], 0, end)) {
        take_outcomes(check, *running[k], got[k], 0);
        save_finished(check, index_of(check, *running[k]));
        saved[k] = true;
      }
    }
  }
  for (std::size_t k = 0; k < running.size(); ++k) {
    if (saved[k]) continue;
    take_outcomes(check, *running[k], got[k], 0);
    if (running[k]->cannot_run.empty()) save_finished(check, index_of(check, *running[k]));
  }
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
  // Each solution judged and saved as soon as its last run is in.
  const std::size_t cases = check.grading.cases.size();
  std::vector<std::size_t> left(running.size(), cases);
  std::vector<bool> taken(running.size(), false);
  const auto on_ended = [&](std::size_t job, std::vector<Outcome>& outcomes) {
    const std::size_t k = job / cases;
    if (--left[k] != 0 || !all_ran(outcomes, k * cases, cases)) return;
    take_outcomes(check, *running[k], outcomes, k * cases);
    taken[k] = true;
    save_finished(check, index_of(check, *running[k]));
  };
  std::vector<Outcome> outcomes =
      run_all(check, work, "runs", case_names(check.grading.cases, running.size()), on_ended);
  for (std::size_t k = 0; k < running.size(); ++k) {
    if (!taken[k]) take_outcomes(check, *running[k], outcomes, k * cases);
  }
}

}  // namespace factor::check
