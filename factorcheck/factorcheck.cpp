// The check itself: cases, runs in parallel, verdicts and report.
#include "factorcheck.hpp"

#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <algorithm>
#include <cerrno>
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
#include "instance_generation.hpp"
#include "long_program.hpp"
#include "open_points.hpp"
#include "options.hpp"
#include "process_pool.hpp"
#include "word_program.hpp"

namespace factor::check {
namespace {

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
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The file that execvp would run for name, or nothing.
std::optional<std::string> find_command(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    if (is_executable_file(name)) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t end = dirs.find(':');
    const std::string_view dir = dirs.substr(0, end);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);  // an empty entry: here
    candidate += '/';
    candidate += name;
    if (is_executable_file(candidate)) return candidate;
    if (end == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(end + 1);
  }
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

// The progress line on a terminal: how many runs of all have finished.
class Progress {
 public:
  Progress(const char* what, std::size_t total)
      : what_(what), total_(total), shown_(isatty(2) != 0) {}
  void update(std::size_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::fprintf(stderr, "\rfactorcheck: %s %zu/%zu", what_, done, total_);
    std::fflush(stderr);
  }
  ~Progress() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  const char* what_;
  std::size_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point last_{};
};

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
  Progress progress("generating", work.size());
  const std::vector<Outcome> outcomes =
      run_jobs(work, jobs, self, [&](std::size_t done) { progress.update(done); });
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].status != 0 || outcomes[i].signal != 0 || outcomes[i].timed_out) {
      throw std::runtime_error("the generator failed for seed " + std::to_string(targets[i]->seed));
    }
    targets[i]->input = outcomes[i].out;
  }
}

std::string case_file_stem(const CheckCase& c, std::size_t number, std::size_t total) {
  const std::size_t width = std::max<std::size_t>(2, std::to_string(total).size());
  std::string n = std::to_string(number);
  return std::string(width - n.size(), '0') + n + "-" + c.name;
}

bool write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(file.flush());
}

int write_cases(const std::vector<CheckCase>& cases, const std::vector<Outcome>& expected,
                const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return setup_error("cannot create '" + dir + "': " + error.message());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::filesystem::path stem =
        std::filesystem::path(dir) / case_file_stem(cases[i], i + 1, cases.size());
    const std::string base = stem.string();
    if (!write_file(base + ".in", cases[i].input) || !write_file(base + ".out", expected[i].out) ||
        !write_file(base + ".err", expected[i].err) ||
        !write_file(base + ".status", std::to_string(expected[i].status) + "\n")) {
      return setup_error("cannot write '" + base + ".*': " + std::strerror(errno));
    }
  }
  std::printf("factorcheck: wrote %zu cases to %s (NN-NAME.in, .out, .err, .status)\n",
              cases.size(), dir.c_str());
  return kAllPassed;
}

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
  if (argc >= 3 && std::strcmp(argv[1], "--internal-measure") == 0) {
    return measure_main(argv + (std::strcmp(argv[2], "--") == 0 ? 3 : 2));
  }
  if (argc == 3 && std::strcmp(argv[1], "--internal-solve") == 0) return run_reference(argv[2]);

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
      std::printf("%-40s %s\n", c.name.c_str(), described(c).c_str());
    return kAllPassed;
  }
  const bool writing = !o.write_dir.empty();
  if (!writing && !find_command(o.command[0])) {
    return setup_error("cannot run '" + o.command[0] + "': " +
                       (o.command[0].find('/') == std::string::npos ? "no such program on PATH"
                                                                    : "no such executable file"));
  }
  const std::string self = own_path(argv[0]);
  const unsigned jobs = o.jobs != 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
  const unsigned base_seed = o.seed ? *o.seed : clock_seed();
  std::vector<CheckCase> cases = all_cases(o, base_seed);
  try {
    generate_inputs(cases, o, jobs, self);
  } catch (const std::exception& e) {
    return setup_error(e.what());
  }

  // The reference and the solution on every case, side by side, so that
  // both meet the same load.
  std::vector<Job> work;
  for (const CheckCase& c : cases) {
    const double limit = o.time_limit * (c.kind == CaseKind::large ? kLargeTimeFactor : 1);
    work.push_back({{self, "--internal-solve", target_name(o.target)},
                    {},
                    c.input,
                    kReferenceTimeLimit,
                    o.output_cap});
    if (!writing) work.push_back({o.command, {}, c.input, limit, o.output_cap});
  }
  std::vector<Outcome> outcomes;
  {
    Progress progress("runs", work.size());
    outcomes = run_jobs(work, jobs, self, [&](std::size_t done) { progress.update(done); });
  }
  const std::size_t stride = writing ? 1 : 2;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome& reference = outcomes[i * stride];
    if (reference.exec_error != 0 || reference.timed_out || reference.signal != 0 ||
        reference.output_capped) {
      return setup_error("the reference run failed on case '" + cases[i].name + "'");
    }
  }
  if (writing) return write_cases(cases, outcomes, o.write_dir);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (const int e = outcomes[i * 2 + 1].exec_error; e != 0) {
      return setup_error("cannot run '" + o.command[0] + "': " + std::strerror(e));
    }
  }

  RunSummaryInfo info{joined(o.command), o.target,     base_seed, o.time_limit,
                      o.output_cap,      cases.size(), o.strict};
  std::vector<CaseResult> results;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome& reference = outcomes[2 * i];
    const AcceptedAnswers accepted = accepted_answers(o.target, cases[i].input, reference);
    Judgement judged = judge_accepting(reference, accepted, outcomes[2 * i + 1]);
    if (o.strict) {  // the choices as found, the verdict on our answer alone
      judged.nearest = reference;
      judged.verdict = judge(reference, outcomes[2 * i + 1]);
    }
    CaseResult r{
        &cases[i],      i + 1,         std::move(judged.nearest), std::move(outcomes[2 * i + 1]),
        judged.verdict, judged.choices};
    if (!r.verdict.passed && failures++ < o.shown) {
      print_failure(stdout, r, info);
      std::fputc('\n', stdout);
    }
    results.push_back(std::move(r));
  }
  if (failures > o.shown) {
    std::printf("... and %zu more failing cases\n", failures - o.shown);
  }
  print_summary(stdout, results, info);
  return failures == 0 ? kAllPassed : kSomeFailed;
}

}  // namespace factor::check
