// The check itself: cases, runs in parallel, verdicts and report.
#include "factorcheck.hpp"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calibration.hpp"
#include "check_cases.hpp"
#include "check_report.hpp"
#include "command.hpp"
#include "comparison.hpp"
#include "front_end.hpp"
#include "grading.hpp"
#include "instance_generation.hpp"
#include "long_program.hpp"
#include "open_points.hpp"
#include "options.hpp"
#include "process_pool.hpp"
#include "report_json.hpp"
#include "report_junit.hpp"
#include "run_guard.hpp"
#include "sandbox.hpp"
#include "straightforward.hpp"
#include "test_set.hpp"
#include "word_program.hpp"

namespace factor::check {
namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kSetupError = 2;
constexpr double kReferenceTimeLimit = 120;  // seconds; the reference needs far less
// Bytes of a solution's standard output and error kept beyond twice the
// reference's: enough for the first difference (a long line of output; the
// report shows 200 bytes of the error stream); the rest is only counted.
constexpr std::size_t kKeptOutput = 64 << 10;
constexpr std::size_t kKeptError = 4 << 10;

int setup_error(const std::string& message) {
  std::fprintf(stderr, "factorcheck: %s\n", message.c_str());
  return kSetupError;
}

// status, unless standard output could not be written: then the error, as
// the solvers report theirs.
int after_output(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int e = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "factorcheck: write error: %s\n", std::strerror(e));
    return kSetupError;
  }
  return status;
}

unsigned clock_seed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned>(now.tv_nsec);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    const bool plain =
        !w.empty() && w.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~") == std::string::npos;
    text += plain ? w : "'" + w + "'";
  }
  return text;
}

// The progress line on a terminal: how many runs of all have finished, and
// the case of the oldest run still going, the one the check waits for.
class Progress {
 public:
  Progress(const char* what, std::vector<std::string> names)
      : what_(what), names_(std::move(names)), finished_(names_.size()), shown_(isatty(2) != 0) {}
  void update(std::size_t done, std::size_t job) {
    if (!shown_) return;
    finished_[job] = true;
    while (oldest_ < finished_.size() && finished_[oldest_]) ++oldest_;
    const auto now = std::chrono::steady_clock::now();
    if (done != names_.size() && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::fprintf(stderr, "\r\033[Kfactorcheck: %s %zu/%zu", what_, done, names_.size());
    if (oldest_ < names_.size()) std::fprintf(stderr, ", waiting for %s", names_[oldest_].c_str());
    std::fflush(stderr);
  }
  ~Progress() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  const char* what_;
  std::vector<std::string> names_;  // the case of each run
  std::vector<bool> finished_;
  std::size_t oldest_ = 0;
  bool shown_;
  std::chrono::steady_clock::time_point last_{};
};

// The names of the cases, once per solution run on them.
std::vector<std::string> case_names(const std::vector<CheckCase>& cases, std::size_t solutions) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < solutions; ++k) {
    for (const CheckCase& c : cases)
      names.push_back(solutions > 1 ? c.name + " (" + std::to_string(k + 1) + ")" : c.name);
  }
  return names;
}

std::vector<CheckCase> all_cases(const Options& o, unsigned base_seed) {
  std::vector<CheckCase> cases = edge_cases(o.target);
  for (unsigned i = 0; i < o.count; ++i) cases.push_back(generated_case(base_seed + i));
  for (CheckCase& c : large_cases(o.target, base_seed)) cases.push_back(std::move(c));
  return cases;
}

// Fills in the inputs of the generated cases, each generated in a child of
// its own so that the generators (which use the process's rand) run in
// parallel.
void generate_inputs(std::vector<CheckCase>& cases, const Options& o, unsigned jobs,
                     const std::string& self) {
  std::vector<Job> work;
  std::vector<CheckCase*> targets;
  for (CheckCase& c : cases) {
    if (c.kind != CaseKind::generated) continue;
    Job job;
    const Target target = o.target;
    const unsigned seed = c.seed;
    job.body = [target, seed] { return generate_instance(target, seed); };
    job.time_limit_seconds = kReferenceTimeLimit;
    job.output_cap = std::size_t{1} << 30;
    work.push_back(std::move(job));
    targets.push_back(&c);
  }
  std::vector<std::string> names;
  names.reserve(targets.size());
  for (const CheckCase* c : targets) names.push_back(c->name);
  Progress progress("generating", std::move(names));
  const std::vector<Outcome> outcomes = run_jobs(
      work, jobs, self, [&](std::size_t done, std::size_t job) { progress.update(done, job); });
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].status != 0 || outcomes[i].signal != 0 || outcomes[i].timed_out) {
      throw std::runtime_error("the generator failed for seed " + std::to_string(targets[i]->seed));
    }
    targets[i]->input = outcomes[i].out;
  }
}

// The one case that --case names, from the seed: an edge case by name,
// seed-N the generated instance for seed N, or a large instance by name.
std::optional<CheckCase> named_case(const Options& o, unsigned base_seed) {
  for (CheckCase& c : edge_cases(o.target)) {
    if (c.name == o.only_case) return c;
  }
  unsigned seed = 0;
  const std::string_view name = o.only_case;
  if (name.substr(0, 5) == "seed-" && name.size() > 5 &&
      std::from_chars(name.data() + 5, name.data() + name.size(), seed).ptr ==
          name.data() + name.size()) {
    return generated_case(seed);
  }
  for (CheckCase& c : large_cases(o.target, base_seed)) {
    if (c.name == o.only_case) return c;
  }
  return std::nullopt;
}

// The limits of every case: the straightforward method timed on this
// machine (for a written set, the nominal figures, so that the same seed
// writes the same files), and its time on each case from the steps it takes
// there (found from the reference's answers). Throws std::runtime_error
// when the timing run fails.
void set_time_limits(Grading& g, const Options& o, unsigned jobs, const std::string& self) {
  const Calibration calibration =
      o.write_dir.empty() ? calibrate(o.target, jobs, self) : nominal_calibration(o.target);
  g.multiple = o.multiple;
  g.calibration = describe(calibration);
  g.timings.clear();
  g.time_limits.clear();
  for (const Outcome& answer : g.expected) {
    CaseTiming t;
    t.straightforward_seconds =
        straightforward_seconds(calibration, straightforward_steps(o.target, answer.out));
    t.cpu_limit = std::min<double>(std::max(o.time_limit, o.multiple * t.straightforward_seconds),
                                   kMaxTimeLimit);
    t.wall_limit = wall_limit_for(t.cpu_limit);
    g.timings.push_back(t);
    g.time_limits.push_back(t.cpu_limit);
  }
}

// The processors this process may run on (its affinity, as taskset or a
// container sets it, where the system tells), at least 1.
unsigned processors_available() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The options that change the cases or the verdicts, as typed on a command
// line (after --seed), for the repeat line.
std::string repeat_options(const Options& o) {
  const Options defaults;
  std::string text;
  if (o.count != defaults.count) text += " --count " + std::to_string(o.count);
  if (o.multiple != defaults.multiple) text += " --multiple " + number_text(o.multiple);
  if (o.time_limit != defaults.time_limit) text += " --timeout " + number_text(o.time_limit);
  if (o.output_cap != defaults.output_cap)
    text += " --max-output " + std::to_string(o.output_cap >> 20);
  if (o.memory_mib != defaults.memory_mib) text += " --memory " + std::to_string(o.memory_mib);
  if (o.processes != defaults.processes) text += " --max-processes " + std::to_string(o.processes);
  if (o.strict) text += " --strict";
  if (o.sandbox) text += " --sandbox";
  if (!o.sandbox_dir.empty()) text += " --sandbox-dir " + o.sandbox_dir;
  if (!o.only_case.empty()) text += " --case " + o.only_case;
  return text;
}

// The solutions to run: the one COMMAND, or with --grade each word and each
// line of the --solutions file. Throws std::runtime_error for a usage error.
std::vector<Solution> solutions_of(const Options& o) {
  if (!o.grade) return {{joined(o.command), o.command}};
  std::vector<Solution> solutions;
  for (const std::string& word : o.command) solutions.push_back(solution_from_text(word));
  if (!o.solutions_file.empty()) {
    for (Solution& s : solutions_from_file(o.solutions_file)) solutions.push_back(std::move(s));
  }
  if (solutions.empty()) throw std::runtime_error("'" + o.solutions_file + "' lists no solution");
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    if (solutions[i].command.empty()) throw std::runtime_error("an empty SOLUTION");
    for (std::size_t j = 0; j < i; ++j) {
      if (solutions[j].name == solutions[i].name) {
        throw std::runtime_error("the solution '" + solutions[i].name + "' is given twice");
      }
    }
  }
  return solutions;
}

// Why command cannot be run, or nothing.
std::optional<std::string> not_runnable(const std::vector<std::string>& command) {
  if (!find_command(command[0])) return why_not_runnable(command[0]);
  return missing_script(command);
}

// The report of one solution: each failing case (with --case, its whole
// difference too), then the summary.
void print_single(const Grading& g, const Options& o) {
  const SolutionRun& run = g.runs[0];
  RunSummaryInfo info{run.solution.name, o.target,       g.base_seed, o.time_limit,
                      o.output_cap,      g.cases.size(), o.strict,    g.cases_dir,
                      o.memory_mib,      o.processes,    g.multiple,  g.calibration,
                      repeat_options(o)};
  std::vector<CaseResult> results;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < g.cases.size(); ++i) {
    CaseResult r{&g.cases[i],     i + 1,           expected_of(g, run, i),
                 run.outcomes[i], run.verdicts[i], run.choices[i],
                 g.timings[i]};
    if (!r.verdict.passed && failures++ < o.shown) {
      print_failure(stdout, r, info);
      if (!o.only_case.empty()) print_whole_difference(stdout, r);
      std::fputc('\n', stdout);
    }
    results.push_back(std::move(r));
  }
  if (failures > o.shown) {
    std::printf("... and %zu more failing cases\n", failures - o.shown);
  }
  print_summary(stdout, results, info);
}

int run_reference(const char* name) {
  const std::optional<Target> target = target_from_name(name);
  if (!target) return setup_error(std::string("no reference solver '") + name + "'");
  // argv[0] without "gener", so that the solver runs whatever this program's path.
  char program_name[] = "reference";
  char* argv[] = {program_name, nullptr};
  return run_program(1, argv, *target == Target::wordfactor ? word_program() : long_program());
}

int check_main(int argc, char** argv);

}  // namespace

int factorcheck_main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--internal-measure") == 0) {
    return measure_main(argc - 2, argv + 2);
  }
  if (argc == 3 && std::strcmp(argv[1], "--internal-solve") == 0) return run_reference(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--internal-straightforward") == 0) {
    const std::optional<Target> target = target_from_name(argv[2]);
    return target ? solve_straightforward(*target) : setup_error("no such method");
  }
  end_on_signals();
  return after_output(check_main(argc, argv));
}

namespace {

int check_main(int argc, char** argv) {
  const ParsedOptions parsed = parse_options(argc, argv);
  const Options& o = parsed.options;
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "factorcheck: %s\n%s", parsed.error.c_str(), kUsage);
    return kSetupError;
  }
  if (o.help) {
    std::fputs(kUsage, stdout);
    return kAllPassed;
  }
  if (o.version) {
    std::printf("factorcheck %s\n", FACTORCHECK_VERSION);
    return kAllPassed;
  }
  if (o.list) {
    for (const CheckCase& c : edge_cases(o.target))
      std::printf("%-40s %s\n", c.name.c_str(), description_with_open_points(c).c_str());
    return kAllPassed;
  }
  const bool writing = !o.write_dir.empty();
  Grading g;
  g.target = o.target;
  g.time_limit = o.time_limit;
  g.output_cap = o.output_cap;
  g.memory_mib = o.memory_mib;
  g.processes = o.processes;
  g.options = repeat_options(o);
  g.cases_dir = o.cases_dir;
  g.strict = o.strict;
  if (!writing) {
    std::vector<Solution> solutions;
    try {
      solutions = solutions_of(o);
    } catch (const std::exception& e) {
      return setup_error(e.what());
    }
    for (Solution& s : solutions) {
      const std::optional<std::string> why = not_runnable(s.command);
      if (why && !o.grade) return setup_error("cannot run '" + s.command[0] + "': " + *why);
      SolutionRun run;
      run.solution = std::move(s);
      run.cannot_run = why.value_or("");
      g.runs.push_back(std::move(run));
    }
    if (const std::vector<std::string> ours = options_of_ours(o.command);
        !o.grade && !ours.empty()) {
      std::string words;
      for (const std::string& w : ours) words += (words.empty() ? "" : ", ") + w;
      std::fprintf(stderr,
                   "factorcheck: note: %s after COMMAND went to the solution as its arguments; "
                   "factorcheck's options go before wordfactor|longfactor\n",
                   words.c_str());
    }
  }
  std::string sandbox_program;
  if (o.sandbox && !writing) {
    sandbox_program = find_bwrap();
    if (sandbox_program.empty()) {
      return setup_error("--sandbox needs bubblewrap (bwrap), which is not installed");
    }
  }
  // The result files are made before any run, so that a wrong path costs no check.
  std::ofstream json_file, junit_file;
  for (auto [file, path] : {std::pair{&json_file, &o.json_file}, {&junit_file, &o.junit_file}}) {
    if (path->empty()) continue;
    file->open(*path, std::ios::binary | std::ios::trunc);
    if (!*file) return setup_error("cannot write '" + *path + "': " + std::strerror(errno));
  }
  const std::string self = own_path(argv[0]);
  const unsigned jobs = o.jobs != 0 ? o.jobs : processors_available();
  std::vector<Outcome> written_answers;  // --cases: the set's expected results
  if (!o.cases_dir.empty()) {
    try {
      TestSet set = read_test_set(o.cases_dir);
      if (set.target != o.target) {
        return setup_error("'" + o.cases_dir + "' holds cases of " + target_name(set.target));
      }
      g.base_seed = set.base_seed;
      g.cases = std::move(set.cases);
      g.time_limits = std::move(set.time_limits);
      written_answers = std::move(set.expected);
    } catch (const std::exception& e) {
      return setup_error(e.what());
    }
    if (!o.only_case.empty()) {
      const std::size_t total = g.cases.size();
      std::size_t i = 0;
      while (i < total && g.cases[i].name != o.only_case &&
             case_stem(i + 1, total, g.cases[i].name) != o.only_case) {
        ++i;
      }
      if (i == total) return setup_error("'" + o.cases_dir + "' has no case '" + o.only_case + "'");
      g.cases = {std::move(g.cases[i])};
      g.time_limits = {g.time_limits[i]};
      written_answers = {std::move(written_answers[i])};
    }
  } else {
    g.base_seed = o.seed ? *o.seed : clock_seed();
    if (o.only_case.empty()) {
      g.cases = all_cases(o, g.base_seed);
    } else if (std::optional<CheckCase> c = named_case(o, g.base_seed)) {
      g.cases = {std::move(*c)};
    } else {
      return setup_error("no case '" + o.only_case + "' (--list names the edge cases; seed-N is " +
                         "a generated instance)");
    }
    try {
      generate_inputs(g.cases, o, jobs, self);
    } catch (const std::exception& e) {
      return setup_error(e.what());
    }
  }

  // The reference on every case first, then every solution, each run of
  // which keeps of its output only what the comparison can use.
  std::vector<Job> work;
  for (const CheckCase& c : g.cases) {
    Job job;
    job.argv = {self, "--internal-solve", target_name(o.target)};
    job.program = self;
    job.input = c.input;
    job.time_limit_seconds = kReferenceTimeLimit;
    job.output_cap = o.output_cap;
    work.push_back(std::move(job));
  }
  std::vector<Outcome> outcomes;
  try {
    Progress progress("reference runs", case_names(g.cases, 1));
    outcomes = run_jobs(work, jobs, self,
                        [&](std::size_t done, std::size_t job) { progress.update(done, job); });
  } catch (const PoolError& e) {
    return setup_error(std::string("cannot start the runs: ") + e.what());
  }
  for (std::size_t i = 0; i < g.cases.size(); ++i) {
    Outcome& reference = outcomes[i];
    if (reference.exec_error != 0 || reference.setup_error != 0 || reference.timed_out ||
        reference.signal != 0 || reference.output_capped || reference.helper_lost) {
      return setup_error("the reference run failed on case '" + g.cases[i].name + "'");
    }
    if (!written_answers.empty()) {  // the set's answers; the reference gives the times
      reference.out = std::move(written_answers[i].out);
      reference.err = std::move(written_answers[i].err);
      reference.status = written_answers[i].status;
    }
    g.expected.push_back(std::move(reference));
  }
  find_accepted_answers(g);
  const std::vector<double> set_limits = g.time_limits;  // --cases: the manifest's
  try {
    set_time_limits(g, o, jobs, self);
  } catch (const std::exception& e) {
    return setup_error(e.what());
  }
  // A written set's limit holds as a floor: this machine's own may only be
  // longer, so that a slow laptop is never held to a faster one's times.
  for (std::size_t i = 0; !o.cases_dir.empty() && i < g.cases.size(); ++i) {
    CaseTiming& t = g.timings[i];
    t.cpu_limit = std::max(t.cpu_limit, set_limits[i]);
    t.wall_limit = wall_limit_for(t.cpu_limit);
    g.time_limits[i] = t.cpu_limit;
  }
  if (writing) {
    try {
      write_test_set({o.target, g.base_seed, g.cases, g.expected, g.time_limits, g.accepted},
                     o.write_dir, o.replace);
    } catch (const std::exception& e) {
      return setup_error(e.what());
    }
    std::printf(
        "factorcheck: wrote %zu cases of %s, seed %u, to %s (NNNN-NAME.in, .out, .err, "
        ".status, and %s)\n",
        g.cases.size(), target_name(o.target), g.base_seed, o.write_dir.c_str(), kManifestName);
    return kAllPassed;
  }
  RunLimits limits;
  limits.memory_bytes = o.memory_mib << 20;
  limits.processes = o.processes;
  std::vector<SolutionRun*> running;  // in the order of their runs in work
  work.clear();
  for (SolutionRun& run : g.runs) {
    if (!run.cannot_run.empty()) continue;
    std::string program;
    const std::vector<std::string> command =
        resolved_command(run.solution.command, *find_command(run.solution.command[0]), program);
    std::vector<std::string> sandbox;
    if (o.sandbox) {
      const std::string folder = sandbox_folder(o.sandbox_dir, run.solution.command, command);
      if (folder.empty() || folder == "/") {
        return setup_error("--sandbox: which folder holds '" + run.solution.name +
                           "'? name it with --sandbox-dir");
      }
      sandbox = sandbox_command(sandbox_program, folder, our_visible_programs(self, folder));
      if (running.empty()) {
        if (const std::string problem = probe_sandbox(sandbox); !problem.empty()) {
          return setup_error("--sandbox: bubblewrap cannot make its sandbox here: " + problem);
        }
      }
    }
    for (std::size_t i = 0; i < g.cases.size(); ++i) {
      Job job;
      job.argv = command;
      job.program = program;
      job.input = g.cases[i].input;
      job.time_limit_seconds = g.timings[i].wall_limit;
      job.output_cap = o.output_cap;
      job.limits = limits;
      job.limits.cpu_seconds = g.timings[i].cpu_limit;
      job.sandbox = sandbox;
      job.keep_out = 2 * g.expected[i].out.size() + kKeptOutput;
      job.keep_err = 2 * g.expected[i].err.size() + kKeptError;
      work.push_back(std::move(job));
    }
    running.push_back(&run);
  }
  try {
    Progress progress("runs", case_names(g.cases, running.size()));
    outcomes = run_jobs(work, jobs, self,
                        [&](std::size_t done, std::size_t job) { progress.update(done, job); });
  } catch (const PoolError& e) {
    return setup_error(std::string("cannot start the runs: ") + e.what());
  }
  for (std::size_t k = 0; k < running.size(); ++k) {
    SolutionRun& run = *running[k];
    for (std::size_t i = 0; i < g.cases.size(); ++i) {
      Outcome& got = outcomes[k * g.cases.size() + i];
      if (got.setup_error != 0) {
        return setup_error(std::string("cannot start a run: ") + std::strerror(got.setup_error));
      }
      if (got.exec_error != 0 && run.cannot_run.empty())
        run.cannot_run = std::strerror(got.exec_error);
      run.outcomes.push_back(std::move(got));
    }
    if (!run.cannot_run.empty()) {
      if (!o.grade)
        return setup_error("cannot run '" + run.solution.command[0] + "': " + run.cannot_run);
      run.outcomes.clear();
      continue;
    }
    judge_runs(g, run);
  }

  bool all_passed = true;
  for (const SolutionRun& run : g.runs)
    all_passed &= std::string(solution_verdict_id(run)) == "passed";
  if (o.grade) {
    print_grading_table(stdout, g);
  } else {
    print_single(g, o);
  }
  if (json_file.is_open() && !(json_file << json_report(g)).flush()) {
    return setup_error("cannot write '" + o.json_file + "': " + std::strerror(errno));
  }
  if (junit_file.is_open() && !(junit_file << junit_report(g)).flush()) {
    return setup_error("cannot write '" + o.junit_file + "': " + std::strerror(errno));
  }
  return all_passed ? kAllPassed : kSomeFailed;
}

}  // namespace

}  // namespace factor::check
