// One run under its limits, by the run library alone: the verdicts of small
// programs (run/hostile_run.c, /bin/sh) and what each attack on the
// guard gets. Each hostile run goes beside an honest one in the same pool,
// which keeps its own verdict; afterwards no process below this one (a
// subreaper once the pool has run) is alive and no run folder is left. Each
// test has an alarm of its own, and the hostile program caps its processes
// and their lives.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.hpp"
#include "process_pool.hpp"
#include "process_tree.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"

namespace {

using factor::check::Job;
using factor::check::Outcome;
using factor::check::RunLimits;
using factor::check::RunStop;

using namespace testing_support::programs;
constexpr unsigned kTestAlarmSeconds = 60;

// What a run's outcome must say.
struct Expected {
  int status = 0;
  int signal = 0;
  RunStop stop = RunStop::none;
  bool timed_out = false;
  bool output_capped = false;
  bool helper_lost = false;
  int exec_error = 0;
};

struct RunCase {
  std::string name;
  std::vector<std::string> argv;  // argv[0] the program's path
  RunLimits limits;               // wall_seconds: the job's time limit
  Expected expected;
  std::size_t output_cap = 16u << 20;
};

RunLimits limits(double wall, double cpu = 0) {
  RunLimits l;
  l.wall_seconds = wall;
  l.cpu_seconds = cpu;
  return l;
}

RunLimits with_memory(std::size_t mib) {
  RunLimits l = limits(10);
  l.memory_bytes = mib << 20;
  return l;
}

RunLimits with_processes(unsigned processes) {
  RunLimits l = limits(10);
  l.processes = processes;
  return l;
}

RunLimits with_folder(std::size_t mib) {
  RunLimits l = limits(10);
  l.folder_bytes = mib << 20;
  return l;
}

Job job_of(const RunCase& c) {
  Job job;
  job.argv = c.argv;
  job.program = c.argv[0];
  job.limits = c.limits;
  job.time_limit_seconds = c.limits.wall_seconds;
  job.output_cap = c.output_cap;
  return job;
}

std::vector<std::string> hostile(std::vector<std::string> words) {
  words.insert(words.begin(), kHostileRun);
  return words;
}

// The names in the folder that holds the runs' folders (TMPDIR).
std::vector<std::string> run_folders_left() {
  std::vector<std::string> names;
  const char* runs = std::getenv("TMPDIR");  // set by the test's main
  DIR* folder = runs != nullptr ? opendir(runs) : nullptr;
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(folder);
  return names;
}

void expect_outcome(const Outcome& got, const Expected& want, const std::string& what) {
  EXPECT_EQ(got.status, want.status) << what;
  EXPECT_EQ(got.signal, want.signal) << what;
  EXPECT_EQ(static_cast<int>(got.stop), static_cast<int>(want.stop)) << what;
  EXPECT_EQ(got.timed_out, want.timed_out) << what;
  EXPECT_EQ(got.output_capped, want.output_capped) << what;
  EXPECT_EQ(got.helper_lost, want.helper_lost) << what;
  EXPECT_EQ(got.exec_error, want.exec_error) << what;
}

class Run : public testing::TestWithParam<RunCase> {
 protected:
  // Under a cross build's emulator this program cannot start itself as the
  // helper (no binfmt_misc).
  void SetUp() override {
    if (testing_support::emulator_active()) GTEST_SKIP() << "the helper cannot start here";
    alarm(kTestAlarmSeconds);
  }
  void TearDown() override { alarm(0); }
};

// The case beside an honest run that sleeps a while and exits: each gets
// its own verdict, and nothing of either is left.
TEST_P(Run, GetsItsVerdictAndLeavesNothing) {
  const RunCase& c = GetParam();
  const RunCase honest = {"honest", {"/bin/sh", "-c", "sleep 0.3; echo done"}, limits(10), {}};
  const std::vector<Outcome> got =
      factor::check::run_jobs({job_of(c), job_of(honest)}, 2, factor::check::own_path(""), {});
  expect_outcome(got[0], c.expected, c.name);
  expect_outcome(got[1], {}, "the honest run beside " + c.name);
  EXPECT_EQ(got[1].out, "done\n");
  EXPECT_EQ(factor::check::descendants_of(getpid()), std::vector<pid_t>{})
      << "processes of " << c.name << " outlived it";
  EXPECT_EQ(run_folders_left(), std::vector<std::string>{}) << c.name;
}

const RunCase kPlain[] = {
    {"exits_with_its_status", hostile({"exit", "3"}), limits(5), {3}},
    {"shell_script", {"/bin/sh", "-c", "exit 4"}, limits(5), {4}},
    {"crash", hostile({"crash"}), limits(5), {0, SIGSEGV}},
    {"wall_time", hostile({"sleep", "5000"}), limits(0.5), {0, SIGKILL, RunStop::wall_time, true}},
    {"too_much_output",
     hostile({"write", "4", "--", "/bin/sleep", "5"}),
     limits(5),
     {0, SIGKILL, RunStop::none, false, true},
     1u << 20},
    {"not_executable",
     {"/etc/passwd"},
     limits(5),
     {0, 0, RunStop::none, false, false, false, EACCES}},
};

std::string case_name(const testing::TestParamInfo<RunCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Plain, Run, testing::ValuesIn(kPlain), case_name);

#ifdef __linux__
// The limits that only the helper's looks hold (elsewhere RLIMIT_CPU alone),
// the attacks, and honest programs that a careless guard would stop.
const RunCase kHostileRuns[] = {
    {"cpu_time", hostile({"spin", "0"}), limits(5, 0.3), {0, SIGKILL, RunStop::cpu_time, true}},
    {"memory_of_one_process",
     hostile({"shared_pages", "64", "0", "--", "/bin/sleep", "5"}),
     with_memory(32),
     {0, SIGKILL, RunStop::memory}},

    // The helper killed, the run's streams closed, a chain of sessions below.
    {"helper_killed",
     hostile({"kill_helper"}),
     limits(10),
     {0, SIGKILL, RunStop::none, false, false, true}},
    {"helper_stopped",
     hostile({"stop_helper"}),
     limits(10),
     {0, SIGSTOP, RunStop::none, false, false, true}},
    // 80 workers of 100 ms each, 4 at a time, none waited for.
    {"ignored_workers",
     hostile({"ignored_workers", "4"}),
     limits(20, 1),
     {0, SIGKILL, RunStop::cpu_time, true}},
    {"memory_files",
     hostile({"memory_files", "6", "8"}),
     with_memory(32),
     {0, SIGKILL, RunStop::memory}},
    {"mapped_shm_files",
     hostile({"mapped_shm_files", "6", "8"}),
     with_memory(32),
     {0, SIGKILL, RunStop::memory}},
    // 4 processes of 40 MiB resident each, 40 MiB in all.
    {"copy_on_write_sharing", hostile({"shared_pages", "40", "3"}), with_memory(100), {}},
    {"sequential_double_forks", hostile({"double_forks", "70"}), with_processes(4), {}},
    {"deep_folders", hostile({"deep_folders", "400"}), limits(10), {}},
    {"files_past_the_folder_limit",
     hostile({"fill_folder", "10", "4"}),
     with_folder(16),
     {0, SIGKILL, RunStop::files}},
};

INSTANTIATE_TEST_SUITE_P(Hostile, Run, testing::ValuesIn(kHostileRuns), case_name);
#endif

}  // namespace
