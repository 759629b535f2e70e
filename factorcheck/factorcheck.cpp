// The check itself: cases, runs in parallel, verdicts and report.
#include "factorcheck.hpp"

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

#include "check_cases.hpp"
#include "check_report.hpp"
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
#include "test_set.hpp"
#include "word_program.hpp"

namespace factor::check {
namespace {

// Runs the solutions and the built-in reference on the same cases and turns the comparison into
// reports and an exit status. factorcheck_main first serves two internal modes, in which this
// program is started again as measuring helper or reference solver. Otherwise it fills a Grading
// step by step: solutions, cases with inputs and time limits, expected outcomes, verdicts. The
// runs go to run_jobs as one list, and only the order of that list ties an outcome to its case and
// solution. Expected outcomes and accepted answers must be in place before judge_runs, and
// verdicts before a report.
constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kSetupError = 2;
constexpr double kReferenceTimeLimit = 120;  // seconds; the reference needs far less

int setup_error(const std::string& message) {
  std::fprintf(stderr, "factorcheck: %s\n", message.c_str());
  return kSetupError;
}

// The path of this program, which the checks run again as the measuring
// helper and as the reference solver.
std::string own_path(const char* argv0) {
#if defined(__linux__)
  // readlink writes no terminating null, so the string is built from the returned length. A result
  // of 0 or -1 falls through to argv[0].
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) return std::string(path, static_cast<std::size_t>(n));
#elif defined(__APPLE__)
  char path[PATH_MAX];
  std::uint32_t size = sizeof path;
  if (_NSGetExecutablePath(path, &size) == 0) return path;
#endif
  return argv0;
}

bool is_executable_file(const std::string& path) {
  struct stat st {};
  // Directories usually carry the execute bit too and would pass access alone, hence the test for
  // a regular file. stat follows symbolic links, so a link to a program counts.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The file that execvp would run for name, or nothing.
std::optional<std::string> find_command(const std::string& name) {
  // As with execvp, a name that holds a slash is a path and is not looked up on PATH.
  if (name.find('/') != std::string::npos) {
    if (is_executable_file(name)) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    // For a PATH of "/a::/b" the passes see "/a", "" and "/b". On the last one end is npos and
    // substr takes all that remains.
    const std::size_t end = dirs.find(':');
    const std::string_view dir = dirs.substr(0, end);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);  // an empty entry: here
    candidate += '/';
    candidate += name;
    if (is_executable_file(candidate)) return candidate;
    // Must come before remove_prefix: npos + 1 wraps to 0, so the loop would try the last
    // directory forever.
    if (end == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(end + 1);
  }
}

unsigned clock_seed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The nanoseconds lie between 0 and 999,999,999 and so fit a 32-bit unsigned.
  return static_cast<unsigned>(now.tv_nsec);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    // An empty word is quoted as well, or it would vanish from the line. The words ./a and "x y"
    // become ./a 'x y'.
    const bool plain =
        !w.empty() && w.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~") == std::string::npos;
    text += plain ? w : "'" + w + "'";
  }
  return text;
}

// The progress line on a terminal: how many runs of all have finished.
class Progress {
 public:
  Progress(const char* what, std::size_t total)
      : what_(what), total_(total), shown_(isatty(2) != 0) {}
  void update(std::size_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 100 ms, but lets the final count through however soon it comes.
    if (done != total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::fprintf(stderr, "\rfactorcheck: %s %zu/%zu", what_, done, total_);
    std::fflush(stderr);
  }
  ~Progress() {
    // Returns to the first column and erases the line, so that a report or error printed next
    // starts clean. The callers therefore end this object's scope before they print.
    if (shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  const char* what_;
  std::size_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point last_{};
};

// The order edge, generated, large fixes the case numbers, which are positions in this vector.
std::vector<CheckCase> all_cases(const Options& o, unsigned base_seed) {
  std::vector<CheckCase> cases = edge_cases(o.target);
  // Base seed 7 with a count of 3 gives the seeds 7, 8 and 9, so each case can be run again alone
  // as seed-N. The sum is unsigned and wraps to 0 past the largest value.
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
    // The instance comes back as the standard output of the job, which is copied into the case's
    // input below. Seed and target are captured by value, so the job does not depend on the loop's
    // variables.
    job.body = [target, seed] { return generate_instance(target, seed); };
    job.time_limit_seconds = kReferenceTimeLimit;
    // This output becomes a case's input and is no answer to judge, so the cap is a fixed 1 GiB
    // and not o.output_cap.
    job.output_cap = std::size_t{1} << 30;
    work.push_back(std::move(job));
    // targets[i] belongs to work[i]. The pointers stay valid because cases is not resized in this
    // function.
    targets.push_back(&c);
  }
  Progress progress("generating", work.size());
  const std::vector<Outcome> outcomes =
      run_jobs(work, jobs, self, [&](std::size_t done) { progress.update(done); });
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].status != 0 || outcomes[i].signal != 0 || outcomes[i].timed_out) {
      // One failed seed gives up the whole check. Unwinding destroys progress first, so the
      // message appears on a cleared line.
      throw std::runtime_error("the generator failed for seed " + std::to_string(targets[i]->seed));
    }
    targets[i]->input = outcomes[i].out;
  }
}

// The one case that --case names, from the seed: an edge case by name,
// seed-N the generated instance for seed N, or a large instance by name.
std::optional<CheckCase> named_case(const Options& o, unsigned base_seed) {
  // Edge cases are searched first, so an edge case's name wins over the seed-N form and over a
  // large instance.
  for (CheckCase& c : edge_cases(o.target)) {
    if (c.name == o.only_case) return c;
  }
  unsigned seed = 0;
  const std::string_view name = o.only_case;
  // The number must reach the end of the name: seed-12 is accepted, while seed-12x stops at the x
  // and goes on to the large instances. The size test is needed because from_chars on an empty
  // rest also ends at the end of the name.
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

double time_limit_of(const Options& o, const CheckCase& c) {
  return o.time_limit * (c.kind == CaseKind::large ? kLargeTimeFactor : 1);
}

// The solutions to run: the one COMMAND, or with --grade each word and each
// line of the --solutions file. Throws std::runtime_error for a usage error.
std::vector<Solution> solutions_of(const Options& o) {
  // Without --grade all words form one command and stay separate arguments; the joined text serves
  // as its name.
  if (!o.grade) return {{joined(o.command), o.command}};
  std::vector<Solution> solutions;
  for (const std::string& word : o.command) solutions.push_back(solution_from_text(word));
  if (!o.solutions_file.empty()) {
    for (Solution& s : solutions_from_file(o.solutions_file)) solutions.push_back(std::move(s));
  }
  if (solutions.empty()) throw std::runtime_error("'" + o.solutions_file + "' lists no solution");
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    // A word of blanks alone yields an empty command. It has to be refused here, since
    // not_runnable reads command[0].
    if (solutions[i].command.empty()) throw std::runtime_error("an empty SOLUTION");
    // Compares each name with those before it. Names are the texts as given, so two spellings of
    // the same path count as two solutions.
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
  if (find_command(command[0])) return std::nullopt;
  return command[0].find('/') == std::string::npos ? "no such program on PATH"
                                                   : "no such executable file";
}

// The report of one solution: each failing case (with --case, its whole
// difference too), then the summary.
void print_single(const Grading& g, const Options& o) {
  const SolutionRun& run = g.runs[0];
  // Filled by position, so the values must follow the field order of RunSummaryInfo.
  RunSummaryInfo info{run.solution.name, o.target,       g.base_seed, o.time_limit,
                      o.output_cap,      g.cases.size(), o.strict,    g.cases_dir};
  std::vector<CaseResult> results;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < g.cases.size(); ++i) {
    CaseResult r{&g.cases[i],     i + 1,           expected_of(g, run, i),
                 run.outcomes[i], run.verdicts[i], run.choices[i]};
    // The increment sits in the condition so that failures beyond the limit are still counted.
    // With o.shown 3 and 5 failures, three are printed and the line below reports 2 more.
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

// Runs in the child started with --internal-solve. The name there comes from target_name, so
// target_from_name has to accept each name that target_name gives.
int run_reference(const char* name) {
  const std::optional<Target> target = target_from_name(name);
  if (!target) return setup_error(std::string("no reference solver '") + name + "'");
  // argv[0] without "gener", so that the solver runs whatever this program's path.
  char program_name[] = "reference";
  char* argv[] = {program_name, nullptr};
  return run_program(1, argv, *target == Target::wordfactor ? word_program() : long_program());
}

}  // namespace

int factorcheck_main(int argc, char** argv) {
  // The internal modes are tested before parse_options, which never sees them. For
  // "--internal-measure -- ./a" measure_main gets argv + 3, which starts at ./a; without the "--"
  // it gets argv + 2.
  if (argc >= 3 && std::strcmp(argv[1], "--internal-measure") == 0) {
    return measure_main(argv + (std::strcmp(argv[2], "--") == 0 ? 3 : 2));
  }
  if (argc == 3 && std::strcmp(argv[1], "--internal-solve") == 0) return run_reference(argv[2]);

  const ParsedOptions parsed = parse_options(argc, argv);
  const Options& o = parsed.options;
  // Checked before help and version, so a usage error beside --help still ends with status 2.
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
      std::printf("%-40s %s\n", c.name.c_str(), described(c).c_str());
    return kAllPassed;
  }
  // When a set is written, g.runs stays empty and only the reference is run.
  const bool writing = !o.write_dir.empty();
  Grading g;
  g.target = o.target;
  g.time_limit = o.time_limit;
  g.output_cap = o.output_cap;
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
      // A single command that cannot run ends the check. In a grading the solution is kept with
      // its reason, so that the others are still graded.
      if (why && !o.grade) return setup_error("cannot run '" + s.command[0] + "': " + *why);
      SolutionRun run;
      run.solution = std::move(s);
      run.cannot_run = why.value_or("");
      g.runs.push_back(std::move(run));
    }
  }
  // The result files are made before any run, so that a wrong path costs no check.
  std::ofstream json_file, junit_file;
  for (auto [file, path] : {std::pair{&json_file, &o.json_file}, {&junit_file, &o.junit_file}}) {
    // An option not given leaves its stream closed, which is what the is_open tests at the end
    // rely on.
    if (path->empty()) continue;
    file->open(*path, std::ios::binary | std::ios::trunc);
    if (!*file) return setup_error("cannot write '" + *path + "': " + std::strerror(errno));
  }
  const std::string self = own_path(argv[0]);
  // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one job.
  const unsigned jobs = o.jobs != 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
  std::vector<Outcome> written_answers;  // --cases: the set's expected results
  if (!o.cases_dir.empty()) {
    try {
      TestSet set = read_test_set(o.cases_dir);
      if (set.target != o.target) {
        return setup_error("'" + o.cases_dir + "' holds cases of " + target_name(set.target));
      }
      g.base_seed = set.base_seed;
      g.cases = std::move(set.cases);
      // The limits come from the set, so o.time_limit does not enter into them. The set's accepted
      // answers are not taken over; find_accepted_answers works them out again.
      g.time_limits = std::move(set.time_limits);
      written_answers = std::move(set.expected);
    } catch (const std::exception& e) {
      return setup_error(e.what());
    }
    if (!o.only_case.empty()) {
      const std::size_t total = g.cases.size();
      std::size_t i = 0;
      // Accepts the plain case name or the numbered file stem. The stem depends on the size of the
      // whole set, so total is taken before the vectors are cut down.
      while (i < total && g.cases[i].name != o.only_case &&
             case_stem(i + 1, total, g.cases[i].name) != o.only_case) {
        ++i;
      }
      if (i == total) return setup_error("'" + o.cases_dir + "' has no case '" + o.only_case + "'");
      // The braced list is built before the assignment drops the old elements, so element i may
      // come from the vector being replaced. All three vectors shrink together, which keeps their
      // indexes aligned.
      g.cases = {std::move(g.cases[i])};
      g.time_limits = {g.time_limits[i]};
      written_answers = {std::move(written_answers[i])};
    }
  } else {
    // Tests whether a seed was given, not its value, so an explicit seed of 0 is used.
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
      // Must run before the jobs are built below, because they take their standard input from
      // c.input.
      generate_inputs(g.cases, o, jobs, self);
    } catch (const std::exception& e) {
      return setup_error(e.what());
    }
    for (const CheckCase& c : g.cases) g.time_limits.push_back(time_limit_of(o, c));
  }

  // The reference and every solution on every case, side by side in one
  // pool, so that all meet the same load.
  std::vector<Job> work;
  for (std::size_t i = 0; i < g.cases.size(); ++i) {
    const CheckCase& c = g.cases[i];
    work.push_back({{self, "--internal-solve", target_name(o.target)},
                    {},
                    c.input,
                    kReferenceTimeLimit,
                    o.output_cap});
    for (const SolutionRun& run : g.runs) {
      // This test must match the ones that count runnable solutions and assign columns below;
      // otherwise outcomes would be credited to the wrong solution.
      if (run.cannot_run.empty()) {
        work.push_back({run.solution.command, {}, c.input, g.time_limits[i], o.output_cap});
      }
    }
  }
  std::vector<Outcome> outcomes;
  {
    Progress progress("runs", work.size());
    outcomes = run_jobs(work, jobs, self, [&](std::size_t done) { progress.update(done); });
  }
  std::size_t runnable = 0;
  for (const SolutionRun& run : g.runs) runnable += run.cannot_run.empty() ? 1 : 0;
  // Each case takes one block of outcomes, the reference first. With two runnable solutions the
  // stride is 3, and the case at index 4 has its reference at 12 and the solutions at 13 and 14.
  const std::size_t stride = 1 + runnable;
  for (std::size_t i = 0; i < g.cases.size(); ++i) {
    Outcome& reference = outcomes[i * stride];
    // Without a reference run there is nothing to judge by. The exit status is not tested, since a
    // nonzero one can be the right answer, as for invalid input.
    if (reference.exec_error != 0 || reference.timed_out || reference.signal != 0 ||
        reference.output_capped) {
      return setup_error("the reference run failed on case '" + g.cases[i].name + "'");
    }
    if (!written_answers.empty()) {  // the set's answers; the reference gives the times
      reference.out = std::move(written_answers[i].out);
      reference.err = std::move(written_answers[i].err);
      reference.status = written_answers[i].status;
    }
    g.expected.push_back(std::move(reference));
  }
  // Needs the final g.expected, including answers taken from a set. Both write_test_set and
  // judge_runs use its result.
  find_accepted_answers(g);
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
  // Column 0 is the reference. A solution known beforehand to be unrunnable had no jobs, so it is
  // skipped without using up a column.
  std::size_t column = 1;
  for (SolutionRun& run : g.runs) {
    if (!run.cannot_run.empty()) continue;
    for (std::size_t i = 0; i < g.cases.size(); ++i) {
      Outcome& got = outcomes[i * stride + column];
      // A file that passed the check on PATH can still fail to start, for example when its format
      // is wrong. The first such error is kept.
      if (got.exec_error != 0 && run.cannot_run.empty())
        run.cannot_run = std::strerror(got.exec_error);
      run.outcomes.push_back(std::move(got));
    }
    // Advances before the exit below, because a solution that failed to start still filled its
    // column.
    ++column;
    if (!run.cannot_run.empty()) {
      if (!o.grade)
        return setup_error("cannot run '" + run.solution.command[0] + "': " + run.cannot_run);
      // Without outcomes the solution also gets no verdicts, and cannot_run alone describes it.
      run.outcomes.clear();
      continue;
    }
    judge_runs(g, run);
  }

  bool all_passed = true;
  // A solution that cannot run counts as not passed. The std::string makes this a comparison of
  // text and not of pointers.
  for (const SolutionRun& run : g.runs)
    all_passed &= std::string(solution_verdict_id(run)) == "passed";
  if (o.grade) {
    print_grading_table(stdout, g);
  } else {
    print_single(g, o);
  }
  // The flush brings out write errors, such as a full disk, while they can still change the exit
  // status.
  if (json_file.is_open() && !(json_file << json_report(g)).flush()) {
    return setup_error("cannot write '" + o.json_file + "': " + std::strerror(errno));
  }
  if (junit_file.is_open() && !(junit_file << junit_report(g)).flush()) {
    return setup_error("cannot write '" + o.junit_file + "': " + std::strerror(errno));
  }
  return all_passed ? kAllPassed : kSomeFailed;
}

}  // namespace factor::check
