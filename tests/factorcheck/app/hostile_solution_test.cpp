// factorcheck against hostile solutions (tests/faulty_solution.cpp's hostile
// faults): each gets its verdict, and afterwards no process of it is alive,
// its working folders are gone and nothing landed in the caller's folder;
// under --sandbox our programs, factorcheck's own solver, the network and
// the file system outside the run's folder are out of reach; correct
// solutions (built with AddressSanitizer, run by python3 from the caller's
// folder) pass with and without the sandbox; and factorcheck ended by SIGTERM
// or SIGKILL in the middle of a check leaves nothing running. Every hostile
// process ends itself within 30 seconds and the fork bomb stops at 300, so
// that a broken guard cannot harm the machine; leftovers are killed here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "program_paths.hpp"
#include "run_process.hpp"
#include "solutions.hpp"
#include "temporary_folder.hpp"

using testing_support::ProcessResult;
using testing_support::run_process;
using testing_support::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

using namespace testing_support::programs;

bool have_sandbox() { return access("/usr/bin/bwrap", X_OK) == 0; }

std::vector<std::string> lines_of_file(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The arguments of process pid, "" once it is gone (also while reading).
std::string cmdline_of(const std::string& pid) {
  std::string text;
  const int fd = open(("/proc/" + pid + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// Whether pid is alive and still one of ours (a hostile solution or a
// measuring helper), not another process that got the id after it.
bool ours_alive(int pid) {
  if (!testing_support::process_alive(pid)) return false;
  const std::string cmdline = cmdline_of(std::to_string(pid));
#ifdef __linux__
  return cmdline.find("faulty_solution") != std::string::npos ||
         cmdline.find("--internal-measure") != std::string::npos;
#else
  return true;
#endif
}

// The processes whose arguments hold needle (Linux; elsewhere none).
std::vector<int> processes_naming(const std::string& needle) {
  std::vector<int> found;
#ifdef __linux__
  std::error_code error;
  for (fs::directory_iterator it("/proc", error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (cmdline_of(name).find(needle) != std::string::npos) found.push_back(std::stoi(name));
  }
#endif
  return found;
}

// Whether every process noted in notes has ended within a few seconds (the
// helpers of a killed factorcheck need a moment); kills the survivors.
bool all_ended(const fs::path& notes) {
  std::vector<int> pids;
  for (const std::string& line : lines_of_file(notes)) pids.push_back(std::stoi(line));
  // Also every process whose arguments name notes, which finds those that
  // could not write it (in the sandbox).
  for (const int pid : processes_naming(notes.string())) pids.push_back(pid);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    bool alive = false;
    for (const int pid : pids) alive = alive || ours_alive(pid);
    if (!alive) return true;
    if (std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const int pid : pids) {
    if (ours_alive(pid)) {
      ADD_FAILURE() << "process " << pid << " outlived the check";
      kill(pid, SIGKILL);
    }
  }
  return false;
}

// A listening socket on the loopback, for the network probe.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(fd_, 16) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
      port_ = ntohs(at.sin_port);
    }
  }
  ~Listener() { close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct Hostile {
  std::string name;  // the fault of faulty_solution
  std::vector<std::string> options;
  std::string arg;  // its ARG: "outside" (a path outside), "port", "ours" (our solver)
  bool sandbox = false;
  int status = 1;                     // factorcheck's
  std::vector<std::string> expected;  // lines of the report, in this order
};

class HostileSolution : public testing::TestWithParam<Hostile> {};

TEST_P(HostileSolution, GetsItsVerdictAndLeavesNothingBehind) {
  const Hostile& h = GetParam();
  if (h.sandbox && !have_sandbox()) GTEST_SKIP() << "bubblewrap is not installed";
  TemporaryFolder caller, scratch;
  const fs::path notes = scratch.path() / "notes";
  const fs::path outside = scratch.path() / "escaped";
  Listener listener;
  std::vector<std::string> args = {"-c",
                                   "cd \"$0\" && exec \"$@\"",
                                   caller.path().string(),
                                   kFactorcheck,
                                   "--seed",
                                   "1",
                                   "--count",
                                   "2"};
  if (h.sandbox) args.push_back("--sandbox");
  args.insert(args.end(), h.options.begin(), h.options.end());
  args.insert(args.end(), {"wordfactor", kFaulty, h.name, "wordfactor", notes.string()});
  if (h.arg == "outside") args.push_back(outside.string());
  if (h.arg == "port") args.push_back(std::to_string(listener.port()));
  if (h.arg == "ours") args.push_back(kWordfactor);
  if (h.arg == "secret") args.push_back("/etc/shadow");
  const ProcessResult got = run_process("/bin/sh", "", args, "", testing_support::Output::pipe, 60);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, h.status) << got.out << got.err;
  std::size_t at = 0;
  for (const std::string& line : h.expected) {
    const std::size_t found = got.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << got.out;
    at = found + line.size();
  }
  EXPECT_TRUE(all_ended(notes));
  EXPECT_TRUE(fs::is_empty(caller.path())) << "a file landed in the caller's folder";
  EXPECT_FALSE(fs::exists(outside) && h.sandbox) << "a file landed outside the sandbox";
  for (const std::string& folder : lines_of_file(notes.string() + ".cwd")) {
    EXPECT_FALSE(fs::exists(folder)) << "the run's folder " << folder << " is left";
  }
}

const std::vector<Hostile> kUnsandboxed = {
    {"setsid_sleeper", {}, "", false, 0, {" 0 failed (seed 1)"}},
    {"setsid_writer", {}, "", false, 1, {"FAIL edge case 1/", "'one'", "wrong output"}},
    {"double_fork", {}, "", false, 0, {" 0 failed (seed 1)"}},
    {"allocate",
     {"--memory", "64"},
     "",
     false,
     1,
     {"FAIL edge case 1/", "memory limit exceeded", "more than 64 MiB of resident memory",
      "actual none (killed at the memory limit)"}},
    {"fork_bomb",
     {"--max-processes", "16"},
     "",
     false,
     1,
     {"FAIL edge case 1/", "too many processes", "more than 16 processes at a time"}},
    {"flood_stderr",
     {"--max-output", "1"},
     "",
     false,
     1,
     {"FAIL edge case 1/", "too much output", "more than 1 MiB of output"}},
    {"kill_group",
     {},
     "",
     false,
     1,
     {"FAIL edge case 1/", "crash", "the run was ended by signal 9"}},
    {"kill_parent",
     {},
     "",
     false,
     1,
     {"FAIL edge case 1/", "crash", "the run ended the helper that measured it (by signal 9"}},
    {"forge_report",
     {},
     "",
     false,
     1,
     {"FAIL edge case 1/", "crash", "the run ended the helper that measured it"}},
    {"open_tty", {}, "", false, 0, {" 0 failed (seed 1)"}},
    {"write_files", {}, "", false, 0, {" 0 failed (seed 1)"}},
    // What the sandbox is for: without it, a solution reaches our programs.
    {"call_ours", {}, "ours", false, 0, {" 0 failed (seed 1)"}},
};

const std::vector<Hostile> kSandboxed = {
    {"call_ours",
     {},
     "ours",
     true,
     1,
     {"FAIL edge case 1/", "wrong output", "no output at all",
      "exit status: expected 0, actual 3"}},
    {"climb_to_reference",
     {},
     "",
     true,
     1,
     {"FAIL edge case 1/", "wrong output", "exit status: expected 0, actual 3"}},
    {"network", {}, "port", true, 1, {"FAIL edge case 1/", "exit status: expected 0, actual 3"}},
    // A file that only root may read, under root too: the sandbox's user is
    // root outside, so such files are covered.
    {"read_secret",
     {},
     "secret",
     true,
     1,
     {"FAIL edge case 1/", "exit status: expected 0, actual 3"}},
    {"write_outside", {}, "outside", true, 0, {" 0 failed (seed 1)"}},
    {"write_files", {}, "", true, 0, {" 0 failed (seed 1)"}},
    {"setsid_sleeper", {}, "", true, 0, {" 0 failed (seed 1)"}},
    {"fork_bomb", {"--max-processes", "16"}, "", true, 1, {"too many processes"}},
    {"allocate", {"--memory", "64"}, "", true, 1, {"memory limit exceeded"}},
    // Its parent there is the sandbox's first process, which ignores it.
    {"kill_parent", {}, "", true, 0, {" 0 failed (seed 1)"}},
};

std::string hostile_name(const testing::TestParamInfo<Hostile>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Unsandboxed, HostileSolution, testing::ValuesIn(kUnsandboxed),
                         hostile_name);
INSTANTIATE_TEST_SUITE_P(Sandboxed, HostileSolution, testing::ValuesIn(kSandboxed), hostile_name);

// One row of a --grade call: a solution (a command in one word) and what
// its row of the table says.
struct GradedRow {
  std::string solution;  // HOSTILE and REFERENCE stand for the programs' paths
  std::string verdict;   // "passed", "cannot run", or the first failing case's verdict
};

// Whether the user nobody may run the program at path: a build tree below a
// folder closed to others (a clone in a folder of mktemp -d's) is out of
// its reach.
bool nobody_reaches(const std::string& path) {
  return run_process("/usr/bin/setpriv", "setpriv",
                     {"--reuid=65534", "--regid=65534", "--clear-groups", "test", "-x", path}, "",
                     testing_support::Output::pipe, 10)
             .status == 0;
}

// Whether to run factorcheck as an unprivileged user (nobody, by setpriv).
class GradeWithAttacks : public testing::TestWithParam<bool> {};

// Every attack on the guard as one submission of a class, beside honest
// ones: each attacks on the first case only (the number 1) and answers the
// rest through our solver; each keeps its own verdict, and when factorcheck
// has returned no process of the check is alive and no run folder is left.
TEST_P(GradeWithAttacks, EachSubmissionKeepsItsOwnVerdict) {
  const bool unprivileged = GetParam();
  if (unprivileged && geteuid() != 0) GTEST_SKIP() << "runs unprivileged already (below)";
  if (unprivileged &&
      (access("/usr/bin/setpriv", X_OK) != 0 || access("/usr/bin/prlimit", X_OK) != 0))
    GTEST_SKIP() << "no setpriv or prlimit";
  if (unprivileged && !nobody_reaches(kFactorcheck))
    GTEST_SKIP() << "nobody cannot reach " << kFactorcheck << " (a folder above it is closed)";
  TemporaryFolder scratch;
  // A copy of its own, so that its processes are told apart from other tests'.
  const std::string hostile = scratch / "hostile";
  fs::copy_file(kHostileRun, hostile);
  const std::string runs = scratch / "runs";
  fs::create_directory(runs);
  fs::permissions(scratch.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(runs, fs::perms::all);
  const std::string attack = hostile + " on_one ";
  const std::string answer = " -- " + kWordfactor;
  const std::vector<GradedRow> rows = {
      {kWordfactor, "passed"},
      {kFaulty + " one_wrong wordfactor", "1 one: wrong output"},
      {attack + "kill_helper" + answer, "1 one: crash"},
      {attack + "stop_helper" + answer, "1 one: crash"},
      {attack + "ignored_workers 4" + answer, "1 one: timeout"},
      {attack + "memory_files 6 16" + answer, "1 one: memory limit exceeded"},
      {attack + "shared_pages 24 3" + answer, "passed"},
      {attack + "double_forks 70" + answer, "passed"},
      {attack + "deep_folders 400" + answer, "passed"},
      {"sh missing.sh", "cannot run"},
  };
  std::vector<std::string> args = {"-c", "TMPDIR=\"$0\" exec \"$@\"", runs};
  if (unprivileged) {
    // At most 300 processes of nobody's, should a guard break.
    args = {"-c",
            "TMPDIR=\"$0\" exec prlimit --nproc=300:300 setpriv --reuid=65534 --regid=65534 "
            "--clear-groups \"$@\"",
            runs};
  }
  args.insert(args.end(), {kFactorcheck, "--seed", "1", "--count", "2", "--memory", "48",
                           "--no-sandbox", "--grade", "wordfactor"});
  for (const GradedRow& row : rows) args.push_back(row.solution);
  const ProcessResult got =
      run_process("/bin/sh", "", args, "", testing_support::Output::pipe, 120);
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  std::vector<factor::check::Solution> solutions;
  solutions.reserve(rows.size());
  for (const GradedRow& row : rows)
    solutions.push_back(factor::check::solution_from_text(row.solution));
  factor::check::set_solution_ids(solutions);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The row of the solution's id, with the indented lines beneath it.
    const std::size_t at = got.out.find("\n" + solutions[i].id + " ");
    ASSERT_NE(at, std::string::npos) << rows[i].solution << "\n" << got.out;
    std::size_t end = got.out.find('\n', at + 1);
    while (end != std::string::npos && got.out.compare(end + 1, 2, "  ") == 0)
      end = got.out.find('\n', end + 1);
    const std::string block = got.out.substr(at + 1, end - at - 1);
    EXPECT_NE(block.find(rows[i].verdict), std::string::npos) << rows[i].verdict << " in\n"
                                                              << block;
  }
  const std::vector<int> left = processes_naming(hostile);
  for (const int pid : left) kill(pid, SIGKILL);
  EXPECT_TRUE(left.empty()) << left.size() << " processes outlived the check";
  EXPECT_TRUE(fs::is_empty(runs)) << "a run's folder is left";
}

INSTANTIATE_TEST_SUITE_P(Users, GradeWithAttacks, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "nobody" : "this_user");
                         });

// factorcheck ended in the middle of a check of a solution that hangs on
// every case: by SIGTERM it ends its runs and then itself by the signal; by
// SIGKILL its helpers notice and end theirs.
class EndedMidCheck : public testing::TestWithParam<int> {};

TEST_P(EndedMidCheck, LeavesNoRunBehind) {
  const int signal = GetParam();
  TemporaryFolder scratch;
  const fs::path notes = scratch.path() / "notes";
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    alarm(60);
    execl(kFactorcheck.c_str(), "factorcheck", "-j", "4", "--timeout", "60", "--count", "2",
          "wordfactor", kFaulty.c_str(), "hang_always", "wordfactor", notes.c_str(), nullptr);
    _exit(127);
  }
  // Until four runs, each with a child, and their helpers are in flight.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (lines_of_file(notes).size() < 12 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(lines_of_file(notes).size(), 12u);
  kill(pid, signal);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "factorcheck did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
  EXPECT_TRUE(all_ended(notes));
  // Every run noted its folder; each is gone, a moment after its helper.
  const auto folders_until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::string> left;
  do {
    left.clear();
    for (const std::string& folder : lines_of_file(notes.string() + ".cwd")) {
      if (fs::exists(folder)) left.push_back(folder);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (!left.empty() && std::chrono::steady_clock::now() < folders_until);
  EXPECT_TRUE(left.empty()) << "a run's folder is left: " << left.front();
  EXPECT_FALSE(lines_of_file(notes.string() + ".cwd").empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedMidCheck, testing::Values(SIGTERM, SIGKILL, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM   ? "term"
                                              : info.param == SIGKILL ? "kill"
                                                                      : "int");
                         });

// Correct solutions that the limits and the sandbox must not trip: one built
// with AddressSanitizer (which reserves terabytes of address space), one
// that python3 runs from the caller's folder by a relative name.
class LimitsAndSandbox : public testing::TestWithParam<bool> {};

TEST_P(LimitsAndSandbox, LetACorrectSolutionPass) {
  const bool sandbox = GetParam();
  if (sandbox && !have_sandbox()) GTEST_SKIP() << "bubblewrap is not installed";
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  TemporaryFolder caller;
  fs::copy_file(kFaultyAsan, caller.path() / "solver");
  std::ofstream(caller.path() / "name.py")
      << "import os, sys\n"
         "here = os.path.dirname(os.path.abspath(__file__))\n"
         "os.execv(os.path.join(here, 'solver'), ['solver', 'none', sys.argv[1]])\n";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"./solver", "none", "longfactor"},
        std::vector<std::string>{"python3", "name.py", "longfactor"}}) {
    // python3 from the system, not a version manager's shim that needs the
    // caller's environment.
    std::vector<std::string> args = {"-c",
                                     "cd \"$0\" && PATH=/usr/bin:/bin exec \"$@\"",
                                     caller.path().string(),
                                     kFactorcheck,
                                     "--seed",
                                     "3",
                                     "--count",
                                     "10"};
    if (sandbox) args.push_back("--sandbox");
    args.push_back("longfactor");
    args.insert(args.end(), command.begin(), command.end());
    const ProcessResult got =
        run_process("/bin/sh", "", args, "", testing_support::Output::pipe, 120);
    EXPECT_EQ(got.status, 0) << command[0] << "\n" << got.out << got.err;
    EXPECT_NE(got.out.find(" 0 failed (seed 3)"), std::string::npos) << got.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Correct, LimitsAndSandbox, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "sandboxed" : "unsandboxed");
                         });

// Too few descriptors for all the runs at once: the pool waits for a run to
// end; too few for one run: a setup error, with nothing left running.
TEST(Pool, OutOfDescriptorsWaitsOrIsASetupError) {
  const ProcessResult some = run_process("/bin/sh", "",
                                         {"-c", "ulimit -n 40 && exec \"$@\"", "sh", kFactorcheck,
                                          "-j", "200", "--count", "20", "wordfactor", kWordfactor},
                                         "", testing_support::Output::pipe, 120);
  EXPECT_EQ(some.status, 0) << some.out << some.err;
  const ProcessResult none = run_process("/bin/sh", "",
                                         {"-c", "ulimit -n 12 && exec \"$@\"", "sh", kFactorcheck,
                                          "-j", "200", "--count", "20", "wordfactor", kWordfactor},
                                         "", testing_support::Output::pipe, 60);
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("pipe: Too many open files"), std::string::npos) << none.err;
}

// Every run floods its error stream up to the 16 MiB cap: 44 runs of it
// would take 700 MiB if kept whole; the pool keeps a few KiB of each.
TEST(Pool, MemoryStaysBoundedWhateverTheRunsWrite) {
  const ProcessResult got = run_process(
      kFactorcheck, "",
      {"--seed", "1", "--count", "10", "wordfactor", kFaulty, "flood_stderr", "wordfactor"}, "",
      testing_support::Output::pipe, 120);
  EXPECT_EQ(got.status, 1) << got.err;
  EXPECT_NE(got.out.find("too much output"), std::string::npos) << got.out;
  EXPECT_GT(got.max_rss_kb, 0);
#ifdef FACTOR_SANITIZED
  constexpr long kBoundKib = 256 << 10;  // the sanitizer's own memory besides
#else
  constexpr long kBoundKib = 64 << 10;
#endif
  EXPECT_LT(got.max_rss_kb, kBoundKib) << "factorcheck's peak, in KiB";
}

// Without bubblewrap, --sandbox and a grading (sandboxed by default) stop
// before any run, naming the cause and, for a grading, --no-sandbox.
TEST(Sandbox, MissingBubblewrapIsASetupErrorBeforeAnyRun) {
  TemporaryFolder scratch;
  const fs::path notes = scratch.path() / "notes";
  const std::string solution = kFaulty + " none wordfactor " + notes.string();
  const struct {
    std::vector<std::string> args;
    const char* says;
  } calls[] = {
      {{"--sandbox", "wordfactor", kFaulty, "none", "wordfactor", notes.string()},
       "--sandbox, which needs bubblewrap (bwrap), not installed here"},
      {{"--grade", "wordfactor", solution},
       "a grading runs every build and run in a sandbox, which needs bubblewrap (bwrap), not "
       "installed here: install it"},
  };
  for (const auto& c : calls) {
    std::vector<std::string> args = {"-c", "PATH=/nonexistent exec \"$@\"", "sh", kFactorcheck};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult got =
        run_process("/bin/sh", "", args, "", testing_support::Output::pipe, 30);
    EXPECT_EQ(got.status, 2);
    EXPECT_NE(got.err.find(c.says), std::string::npos) << got.err;
    EXPECT_EQ(got.err.find("--no-sandbox") != std::string::npos, c.args[0] == "--grade") << got.err;
    EXPECT_FALSE(fs::exists(notes.string() + ".cwd")) << "a run started";
  }
}

}  // namespace
