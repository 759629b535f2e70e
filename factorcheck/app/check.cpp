// The steps of a check, each one short and in the order they run.
#include "check.hpp"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "builds.hpp"
#include "cache.hpp"
#include "calibration.hpp"
#include "check_cases.hpp"
#include "check_report.hpp"
#include "clock_seed.hpp"
#include "command.hpp"
#include "grading.hpp"
#include "grading_table.hpp"
#include "instance_generation.hpp"
#include "interpreter.hpp"
#include "kept_runs.hpp"
#include "process_pool.hpp"
#include "progress.hpp"
#include "result_formats.hpp"
#include "sandbox.hpp"
#include "sandbox_plan.hpp"
#include "shell_words.hpp"
#include "solution_report.hpp"
#include "straightforward.hpp"
#include "terminal_text.hpp"
#include "test_set.hpp"

namespace factor::check {
namespace {

constexpr double kReferenceTimeLimit = 120;  // seconds; the reference needs far less
// Bytes of a solution's standard output and error kept beyond twice the
// reference's: enough for the first difference (a long line of output; the
// report shows 200 bytes of the error stream); the rest is only counted.
constexpr std::size_t kKeptOutput = 64 << 10;
constexpr std::size_t kKeptError = 4 << 10;

// What a check holds besides its Grading while it goes.
struct CheckRun {
  const Options& o;
  std::string self;  // this program, which runs as the helper and the reference
  unsigned jobs;     // runs at a time
  Grading g;
  std::optional<SandboxPlanner> planner;    // --sandbox: each solution's sandbox
  std::vector<std::string> covered_copies;  // --sandbox: notes for the report
  std::vector<Outcome> given;               // --cases: the set's answers, per case
  std::vector<double> floors;               // --cases: the set's time limits, per case
  std::optional<GradingCache> cache;        // --cache: the grading folder
  std::vector<std::string> keys;            // --cache: per solution, the key of its results
  std::optional<Builds> builds;             // the submissions given as sources
  std::optional<KeptRuns> kept;             // --keep-runs: the folder of every run
};

// The processors this process may run on (its affinity, as taskset or a
// container sets it, where the system tells), at least 1.
unsigned processors_available() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// The names of the cases, once per solution run on them.
std::vector<std::string> case_names(const std::vector<CheckCase>& cases, std::size_t solutions) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < solutions; ++k) {
    for (const CheckCase& c : cases)
      names.push_back(solutions > 1 ? c.name + " (" + std::to_string(k + 1) + ")" : c.name);
  }
  return names;
}

// Every job, with the progress line over names.
std::vector<Outcome> run_all(const CheckRun& r, const std::vector<Job>& work, const char* what,
                             std::vector<std::string> names) {
  Progress progress(what, std::move(names));
  return run_jobs(work, r.jobs, r.self,
                  [&](std::size_t done, std::size_t job) { progress.update(done, job); });
}

// The solutions to run, their ids not yet set: the one COMMAND, or with
// --grade each word and each line of the --solutions file.
std::vector<Solution> solutions_of(const Options& o) {
  if (!o.grade) return {{shell_command(o.command), o.command, {}, {}}};
  std::vector<Solution> solutions;
  for (const std::string& word : o.command) solutions.push_back(solution_from_text(word));
  if (!o.solutions_file.empty()) {
    for (Solution& s : solutions_from_file(o.solutions_file)) solutions.push_back(std::move(s));
  }
  if (solutions.empty()) throw SetupError("'" + o.solutions_file + "' lists no solution");
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    if (solutions[i].command.empty()) throw SetupError("an empty SOLUTION");
    for (std::size_t j = 0; j < i; ++j) {
      if (solutions[j].name == solutions[i].name) {
        throw SetupError("the solution '" + terminal_text(solutions[i].name) + "' is given twice");
      }
    }
  }
  return solutions;
}

// Why command cannot be run (no such program, or its interpreter's script
// missing), or nothing.
std::optional<std::string> not_runnable(const std::vector<std::string>& command) {
  if (!find_command(command[0])) return why_not_runnable(command[0]);
  return missing_script(command);
}

// The settings of the submissions given as sources: the language table
// (a teacher's file or the built-in one) with the time factors of the
// options, the ids, the builds' limits.
SourceSettings source_settings(const Options& o, const std::string& self) {
  SourceSettings s;
  s.languages = o.languages_file.empty() ? default_languages() : read_languages(o.languages_file);
  for (const auto& [name, factor] : o.time_factors) {
    Language* language = language_named(s.languages, name);
    if (language == nullptr)
      throw SetupError("--time-factor: no language '" + name + "' in the language table");
    language->time_factor = factor;
  }
  if (!o.ids_file.empty()) s.ids = read_id_map(o.ids_file);
  s.limits.cpu_seconds = o.build_time_limit;
  s.limits.memory_bytes = o.check.memory_mib << 20;
  s.limits.processes = o.check.processes;
  s.self = self;
  return s;
}

// Step: the solutions with their ids (a submission given as sources named
// as its bulk-download name or the --ids file says), each a submission (its
// build planned), or found on PATH or as a file (one that cannot be run is
// a row when grading, else an error), and the note on options of ours
// written after COMMAND.
void add_solutions(CheckRun& r) {
  r.builds.emplace(source_settings(r.o, r.self));
  std::vector<Solution> solutions = solutions_of(r.o);
  for (Solution& s : solutions) r.builds->give_id(s);
  set_solution_ids(solutions);
  for (Solution& s : solutions) {
    if (std::optional<SolutionRun> run = r.builds->take(s)) {
      if (!run->cannot_run.empty() && !r.o.grade)
        throw SetupError("cannot build '" + terminal_text(s.name) +
                         "': " + terminal_text(run->cannot_run));
      r.g.runs.push_back(std::move(*run));
      continue;
    }
    SolutionRun run;
    run.cannot_run = not_runnable(s.command).value_or("");
    if (!run.cannot_run.empty() && !r.o.grade)
      throw SetupError("cannot run '" + terminal_text(s.command[0]) +
                       "': " + terminal_text(run.cannot_run));
    run.solution = std::move(s);
    r.g.runs.push_back(std::move(run));
  }
  const std::vector<std::string> ours = options_of_ours(r.o.command);
  if (r.o.grade || ours.empty()) return;
  std::string words;
  for (const std::string& w : ours) words += (words.empty() ? "" : ", ") + w;
  std::fprintf(stderr,
               "factorcheck: note: %s after COMMAND went to the solution as its arguments; "
               "factorcheck's options go before wordfactor|longfactor\n",
               words.c_str());
}

// Step: the submissions given as sources built, in the sandbox with
// --sandbox, before any run.
void build_submissions(CheckRun& r) {
  if (r.o.sandbox) r.builds->set_sandbox(find_bwrap());
  r.builds->build(r.g.runs, r.jobs, r.self);
}

// The result files, made before any run, so that a wrong path costs no check.
using ResultFiles = std::array<std::ofstream, kResultFormatCount>;  // by format

void open_result_files(const Options& o, ResultFiles& files) {
  std::error_code error;
  if (!o.feedback_dir.empty() && !std::filesystem::is_directory(o.feedback_dir, error) &&
      !std::filesystem::create_directories(o.feedback_dir, error))
    throw SetupError("cannot make '" + o.feedback_dir + "': " + error.message());
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    const std::string& path = o.result_files[f];
    if (path.empty()) continue;
    files[f].open(path, std::ios::binary | std::ios::trunc);
    if (!files[f]) throw SetupError("cannot write '" + path + "': " + std::strerror(errno));
  }
}

// Step: the cases of a written set (--cases), maybe only the one --case
// names, with the set's answers and limits.
void load_written_cases(CheckRun& r) {
  const Options& o = r.o;
  TestSet set = read_test_set(o.check.cases_dir);
  if (set.target != o.check.target) {
    throw SetupError("'" + o.check.cases_dir + "' holds cases of " + target_name(set.target));
  }
  r.g.base_seed = set.base_seed;
  r.g.cases = std::move(set.cases);
  r.floors = std::move(set.time_limits);
  r.given = std::move(set.expected);
  if (o.only_case.empty()) return;
  const std::size_t total = r.g.cases.size();
  std::size_t i = 0;
  while (i < total && r.g.cases[i].name != o.only_case &&
         case_stem(i + 1, total, r.g.cases[i].name) != o.only_case) {
    ++i;
  }
  if (i == total) {
    throw SetupError("'" + o.check.cases_dir + "' has no case '" + o.only_case + "'");
  }
  r.g.cases = {std::move(r.g.cases[i])};
  r.floors = {r.floors[i]};
  r.given = {std::move(r.given[i])};
}

// The one case that --case names, from the seed: an edge case by name,
// seed-N the generated instance for seed N, or a large instance by name.
std::optional<CheckCase> named_case(const Options& o, unsigned base_seed) {
  for (CheckCase& c : edge_cases(o.check.target)) {
    if (c.name == o.only_case) return c;
  }
  unsigned seed = 0;
  const std::string_view name = o.only_case;
  if (name.substr(0, 5) == "seed-" && name.size() > 5 &&
      std::from_chars(name.data() + 5, name.data() + name.size(), seed).ptr ==
          name.data() + name.size()) {
    return generated_case(seed);
  }
  for (CheckCase& c : large_cases(o.check.target, base_seed)) {
    if (c.name == o.only_case) return c;
  }
  return std::nullopt;
}

// Fills in the inputs of the generated cases, each generated in a child of
// its own so that the generators (which use the process's rand) run in
// parallel.
void generate_inputs(CheckRun& r) {
  std::vector<Job> work;
  std::vector<CheckCase*> targets;
  std::vector<std::string> names;
  for (CheckCase& c : r.g.cases) {
    if (c.kind != CaseKind::generated) continue;
    Job job;
    job.body = [target = r.o.check.target, seed = c.seed] {
      return generate_instance(target, seed);
    };
    job.time_limit_seconds = kReferenceTimeLimit;
    job.output_cap = std::size_t{1} << 30;
    work.push_back(std::move(job));
    targets.push_back(&c);
    names.push_back(c.name);
  }
  const std::vector<Outcome> outcomes = run_all(r, work, "generating", std::move(names));
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].status != 0 || outcomes[i].signal != 0 || outcomes[i].timed_out) {
      throw SetupError("the generator failed for seed " + std::to_string(targets[i]->seed));
    }
    targets[i]->input = outcomes[i].out;
  }
}

// Step: the cases from the seed (every one, or the one --case names), their
// inputs generated.
void make_cases(CheckRun& r) {
  const Options& o = r.o;
  r.g.base_seed = o.seed ? *o.seed : clock_seed();
  if (!o.only_case.empty()) {
    std::optional<CheckCase> c = named_case(o, r.g.base_seed);
    if (!c) {
      throw SetupError("no case '" + o.only_case +
                       "' (--list names the edge cases; seed-N is a generated instance)");
    }
    r.g.cases = {std::move(*c)};
  } else {
    r.g.cases = edge_cases(o.check.target);
    for (unsigned i = 0; i < o.count; ++i) r.g.cases.push_back(generated_case(r.g.base_seed + i));
    for (CheckCase& c : large_cases(o.check.target, r.g.base_seed))
      r.g.cases.push_back(std::move(c));
  }
  generate_inputs(r);
}

bool reference_failed(const Outcome& o) {
  return o.exec_error != 0 || o.setup_error != 0 || o.timed_out || o.signal != 0 ||
         o.output_capped || o.helper_lost;
}

// Step: the reference on every case (for a written set, its answers stay
// the set's and the reference gives the times), then the answers allowed.
void run_reference(CheckRun& r) {
  std::vector<Job> work;
  for (const CheckCase& c : r.g.cases) {
    Job job;
    job.argv = {r.self, "--internal-solve", target_name(r.o.check.target)};
    job.program = r.self;
    job.input = c.input;
    job.time_limit_seconds = kReferenceTimeLimit;
    job.output_cap = r.o.check.output_cap;
    work.push_back(std::move(job));
  }
  std::vector<Outcome> outcomes = run_all(r, work, "reference runs", case_names(r.g.cases, 1));
  for (std::size_t i = 0; i < r.g.cases.size(); ++i) {
    Outcome& reference = outcomes[i];
    if (reference_failed(reference)) {
      throw SetupError("the reference run failed on case '" + r.g.cases[i].name + "'");
    }
    if (!r.given.empty()) {
      reference.out = std::move(r.given[i].out);
      reference.err = std::move(r.given[i].err);
      reference.status = r.given[i].status;
    }
    r.g.expected.push_back(std::move(reference));
  }
  find_accepted_answers(r.g);
}

// Step: the limits of every case: the straightforward method timed on this
// machine (for a written set, the nominal figures, so that the same seed
// writes the same files), and its time on each case from the steps it takes
// there (found from the reference's answers). A written set's limit holds as
// a floor: this machine's own may only be longer.
void set_time_limits(CheckRun& r) {
  const Options& o = r.o;
  const Calibration calibration = o.write_dir.empty() ? calibrate(o.check.target, r.jobs, r.self)
                                                      : nominal_calibration(o.check.target);
  r.g.calibration = describe(calibration);
  r.g.timings.clear();
  for (std::size_t i = 0; i < r.g.expected.size(); ++i) {
    CaseTiming t;
    t.straightforward_seconds = straightforward_seconds(
        calibration, straightforward_steps(o.check.target, r.g.expected[i].out));
    t.cpu_limit = std::min<double>(
        std::max(o.check.time_limit, o.check.multiple * t.straightforward_seconds), kMaxTimeLimit);
    if (!r.floors.empty()) t.cpu_limit = std::max(t.cpu_limit, r.floors[i]);
    t.wall_limit = wall_limit_for(t.cpu_limit);
    r.g.timings.push_back(t);
  }
}

// Step (--write): the set on disk, and the line that says so.
void write_set(const CheckRun& r) {
  const Options& o = r.o;
  std::vector<double> limits;
  for (const CaseTiming& t : r.g.timings) limits.push_back(t.cpu_limit);
  write_test_set({o.check.target, r.g.base_seed, r.g.cases, r.g.expected, limits, r.g.accepted},
                 o.write_dir, o.replace);
  std::printf(
      "factorcheck: wrote %zu cases of %s, seed %u, to %s (NNNN-NAME.in, .out, .err, "
      ".status, and %s)\n",
      r.g.cases.size(), target_name(o.check.target), r.g.base_seed, o.write_dir.c_str(),
      kManifestName);
}

// The runs of one solution, one per case, each under the case's limits and
// keeping of its output only what the comparison can use (with --keep-runs
// its streams are copied to the folder as well). Under --sandbox
// the solution's own sandbox is planned first; one it cannot run in is a row
// when grading, else an error.
void add_solution_jobs(CheckRun& r, SolutionRun& run, std::vector<Job>& work) {
  std::string program;
  const std::vector<std::string>& typed =
      run.built_command.empty() ? run.solution.command : run.built_command;
  std::vector<std::string> command = resolved_command(typed, *find_command(typed[0]), program);
  std::vector<std::string> sandbox;
  if (r.planner) {
    SandboxPlan plan = r.planner->plan(typed, command, program);
    if (!plan.cannot_run.empty() && !r.o.grade)
      throw SetupError("cannot run '" + terminal_text(run.solution.name) +
                       "': " + terminal_text(plan.cannot_run));
    run.cannot_run = plan.cannot_run;
    if (!run.cannot_run.empty()) return;
    for (const std::string& copy : plan.copies)
      r.covered_copies.push_back(run.solution.name + ": the sandbox covers " + copy +
                                 ", a copy of the reference");
    program = std::move(plan.program);
    command = std::move(plan.argv);
    sandbox = std::move(plan.words);
  }
  for (std::size_t i = 0; i < r.g.cases.size(); ++i) {
    Job job;
    job.argv = command;
    job.program = program;
    job.input = r.g.cases[i].input;
    job.limits.cpu_seconds = r.g.timings[i].cpu_limit * run.time_factor;
    job.time_limit_seconds = wall_limit_for(job.limits.cpu_seconds);
    job.output_cap = r.o.check.output_cap;
    job.limits.memory_bytes = r.o.check.memory_mib << 20;
    job.limits.processes = r.o.check.processes;
    job.sandbox = sandbox;
    job.keep_out = 2 * r.g.expected[i].out.size() + kKeptOutput;
    job.keep_err = 2 * r.g.expected[i].err.size() + kKeptError;
    if (r.kept) r.kept->attach(job, r.g, static_cast<std::size_t>(&run - r.g.runs.data()), i);
    work.push_back(std::move(job));
  }
}

// Takes a solution's outcomes (from first on) and judges them; a solution
// that could not be executed is a row when grading, else an error.
void take_outcomes(const CheckRun& r, SolutionRun& run, std::vector<Outcome>& outcomes,
                   std::size_t first) {
  for (std::size_t i = 0; i < r.g.cases.size(); ++i) {
    Outcome& got = outcomes[first + i];
    if (got.setup_error != 0) {
      throw SetupError(std::string("cannot start a run: ") + std::strerror(got.setup_error));
    }
    if (got.exec_error != 0 && run.cannot_run.empty())
      run.cannot_run = std::strerror(got.exec_error);
    run.outcomes.push_back(std::move(got));
  }
  if (run.cannot_run.empty()) {
    judge_runs(r.g, run);
    return stop_after_failures(r.g, run);
  }
  if (!r.o.grade)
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
void run_solutions_in_rounds(CheckRun& r, std::vector<SolutionRun*>& running,
                             std::vector<std::vector<Job>>& jobs) {
  const std::size_t cases = r.g.cases.size();
  std::vector<std::vector<Outcome>> got(running.size(), std::vector<Outcome>(cases));
  std::vector<std::size_t> failures(running.size(), 0);
  for (std::size_t first = 0; first < cases; first += kRoundCases) {
    std::vector<Job> work;
    std::vector<std::pair<std::size_t, std::size_t>> where;  // (solution, case) of each job
    std::vector<std::string> names;
    const std::size_t end = std::min(cases, first + kRoundCases);
    for (std::size_t k = 0; k < running.size(); ++k) {
      if (failures[k] >= r.o.check.max_failures) continue;
      for (std::size_t i = first; i < end; ++i) {
        work.push_back(jobs[k][i]);
        where.emplace_back(k, i);
        names.push_back(r.g.cases[i].name + " (" + std::to_string(k + 1) + ")");
      }
    }
    if (work.empty()) break;
    std::vector<Outcome> outcomes = run_all(r, work, "runs", std::move(names));
    for (std::size_t j = 0; j < outcomes.size(); ++j)
      got[where[j].first][where[j].second] = std::move(outcomes[j]);
    for (std::size_t k = 0; k < running.size(); ++k) {
      SolutionRun trial = *running[k];  // its time factor judges its times
      trial.outcomes.assign(got[k].begin(), got[k].begin() + static_cast<std::ptrdiff_t>(end));
      judge_runs(r.g, trial);
      failures[k] = failures_of(trial);
    }
  }
  for (std::size_t k = 0; k < running.size(); ++k) take_outcomes(r, *running[k], got[k], 0);
}

// Step: every solution that can be started on every case, then the verdicts.
void run_solutions(CheckRun& r) {
  if (r.o.check.max_failures != 0) {
    std::vector<SolutionRun*> running;
    std::vector<std::vector<Job>> jobs;
    for (SolutionRun& run : r.g.runs) {
      if (!run.cannot_run.empty() || run.kept) continue;
      std::vector<Job> work;
      add_solution_jobs(r, run, work);
      if (!run.cannot_run.empty()) continue;
      running.push_back(&run);
      jobs.push_back(std::move(work));
    }
    return run_solutions_in_rounds(r, running, jobs);
  }
  std::vector<Job> work;
  std::vector<SolutionRun*> running;  // in the order of their runs in work
  for (SolutionRun& run : r.g.runs) {
    if (!run.cannot_run.empty() || run.kept) continue;
    add_solution_jobs(r, run, work);
    if (run.cannot_run.empty()) running.push_back(&run);
  }
  std::vector<Outcome> outcomes = run_all(r, work, "runs", case_names(r.g.cases, running.size()));
  for (std::size_t k = 0; k < running.size(); ++k)
    take_outcomes(r, *running[k], outcomes, k * r.g.cases.size());
}

// The options of a grading folder: those that change the cases or the
// verdicts (not the weights, which only count them), after the program.
std::string cache_settings(const Options& o) {
  Options counted = o;
  counted.check.weights = Weights{};
  return std::string(target_name(o.check.target)) + repeat_options(counted);
}

// Step (--cache): the results of each solution that the folder holds for
// its key, judged again, unless --regrade.
void take_kept_results(CheckRun& r) {
  r.cache->languages = languages_text(source_settings(r.o, r.self).languages);
  for (SolutionRun& run : r.g.runs) {
    r.keys.push_back(run.cannot_run.empty() ? result_key(*r.cache, run.solution) : "");
    if (r.o.regrade || !run.cannot_run.empty()) continue;
    std::optional<std::vector<Outcome>> kept =
        load_result(*r.cache, r.keys.back(), r.g.cases.size());
    if (!kept) continue;
    run.outcomes = std::move(*kept);
    run.kept = true;
    judge_runs(r.g, run);
    stop_after_failures(r.g, run);
  }
}

// Step (--cache): the results of the solutions run now, under their keys.
void save_results(const CheckRun& r) {
  for (std::size_t k = 0; k < r.g.runs.size(); ++k) {
    const SolutionRun& run = r.g.runs[k];
    if (!run.kept && run.cannot_run.empty()) save_result(*r.cache, r.keys[k], run.outcomes);
  }
}

// Step (--keep-runs): every run's meta file on disk, and the line that says
// how many.
void keep_all_runs(CheckRun& r) {
  const KeptSummary kept = r.kept->finish(r.g);
  std::printf("Kept %zu runs (%zu bytes) in %s\n", kept.runs, kept.bytes,
              r.o.keep_runs_dir.c_str());
  if (!kept.stopped.empty()) {
    std::printf("Stopped keeping at %s: the folder would have passed %zu MiB (--keep-runs-limit)\n",
                kept.stopped.c_str(), r.o.keep_runs_limit_mib);
  }
}

// Step: the report on standard output, then the result files.
void report(const CheckRun& r, ResultFiles& files) {
  if (r.o.grade) {
    print_grading_table(stdout, r.g);
    print_build_notes(stdout, r.g);
  } else {
    const SolutionRun& run = r.g.runs[0];
    print_solution_report(stdout, r.g, run, run.solution.name, r.o.shown, !r.o.only_case.empty());
  }
  if (!r.o.feedback_dir.empty()) write_feedback(r.o.feedback_dir, r.g, r.o.shown);
  for (const std::string& note : r.covered_copies)
    std::printf("Note: %s\n", terminal_text(note).c_str());
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    if (files[f].is_open() && !(files[f] << kResultFormats[f].write(r.g, r.o.shown)).flush()) {
      throw SetupError("cannot write '" + r.o.result_files[f] + "': " + std::strerror(errno));
    }
  }
}

}  // namespace

int run_check(const Options& o, const std::string& self) {
  CheckRun r{o,  self, o.jobs != 0 ? o.jobs : processors_available(), {}, {}, {}, {}, {}, {}, {},
             {}, {}};
  r.g.settings = o.check;
  r.g.options = repeat_options(o);
  const bool writing = !o.write_dir.empty();
  if (!writing) add_solutions(r);
  if (o.sandbox && !writing) {
    const std::string bwrap = find_bwrap();
    if (bwrap.empty())
      throw SetupError("--sandbox needs bubblewrap (bwrap), which is not installed");
    r.planner.emplace(SandboxSettings{self, bwrap, o.sandbox_dir, o.check.memory_mib << 20});
    if (const std::string problem = r.planner->probe(); !problem.empty())
      throw SetupError("--sandbox: bubblewrap cannot make its sandbox here: " + problem);
  }
  ResultFiles files;
  open_result_files(o, files);
  if (!o.keep_runs_dir.empty() && !writing)
    r.kept.emplace(o.keep_runs_dir, o.keep_runs_limit_mib * (std::size_t{1} << 20), r.g.runs);
  if (!writing) build_submissions(r);
  if (!o.cache_dir.empty()) r.cache = open_cache(o.cache_dir, cache_settings(o), o.seed, self);
  if (r.cache && r.cache->has_cases) {
    load_cached_cases(*r.cache, r.g);
  } else {
    if (!o.check.cases_dir.empty()) {
      load_written_cases(r);
    } else {
      make_cases(r);
    }
    run_reference(r);
    set_time_limits(r);
    if (r.cache) save_cached_cases(*r.cache, r.g);
  }
  if (writing) {
    write_set(r);
    return 0;
  }
  if (r.cache) take_kept_results(r);
  run_solutions(r);
  if (r.cache) save_results(r);
  summarize(r.g);
  report(r, files);
  if (!o.keep_runs_dir.empty()) keep_all_runs(r);
  return overall_verdict(r.g) == SolutionVerdict::passed ? 0 : 1;
}

}  // namespace factor::check
