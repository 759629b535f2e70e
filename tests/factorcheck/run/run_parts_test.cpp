// The run library's parts on their own: the CPU ledger over made-up looks,
// the run folder's size and removal at any depth, and the interpreters
// whose script is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu_ledger.hpp"
#include "descriptors.hpp"
#include "interpreter.hpp"
#include "run_folder.hpp"
#include "run_guard.hpp"
#include "temporary_folder.hpp"

namespace {

using factor::check::ProcessSample;
using testing_support::TemporaryFolder;

constexpr pid_t kWatcher = 1000;

ProcessSample sample(pid_t pid, pid_t parent, long long own, long long children = 0,
                     long long start = 1) {
  ProcessSample s;
  s.pid = pid;
  s.parent = parent;
  s.start_ticks = start;
  s.own_cpu_microseconds = own;
  s.children_cpu_microseconds = children;
  return s;
}

struct Look {
  std::vector<ProcessSample> live;
  long long reaped_here = 0;  // the watcher's figure of its reaped children
  bool final = false;
};

struct LedgerCase {
  std::string name;
  std::vector<Look> looks;
  long long total;
};

class Ledger : public testing::TestWithParam<LedgerCase> {};

TEST_P(Ledger, CountsEachProcessOnce) {
  factor::check::CpuLedger ledger;
  for (const Look& look : GetParam().looks)
    ledger.update(look.live, kWatcher, look.reaped_here, look.final);
  EXPECT_EQ(ledger.total(), GetParam().total);
}

const LedgerCase kLedgerCases[] = {
    // Reaped by the watcher: its figure (105) holds the 100 seen, once.
    {"reaped_by_the_watcher", {{{sample(1, kWatcher, 100)}}, {{}, 105}}, 105},
    // Reaped by the kernel (SIGCHLD ignored): as far as it was seen.
    {"reaped_by_nobody",
     {{{sample(1, kWatcher, 10), sample(2, 1, 100)}}, {{sample(1, kWatcher, 10)}}},
     110},
    // Waited for by its parent, whose figure grows by a little more.
    {"waited_for",
     {{{sample(1, kWatcher, 10), sample(2, 1, 50)}}, {{sample(1, kWatcher, 10, 52)}}},
     62},
    // Children that lived less than a look: what the parent's figure gains.
    {"unseen_children",
     {{{sample(1, kWatcher, 10)}},
      {{sample(1, kWatcher, 20, 30)}},
      {{sample(1, kWatcher, 20, 45)}}},
     65},
    // Seen before its reaper's figure grows: counted once, a look later.
    {"lagging_reaper",
     {{{sample(1, kWatcher, 10), sample(2, 1, 50)}},
      {{sample(1, kWatcher, 10)}},
      {{sample(1, kWatcher, 10, 50)}}},
     60},
    // Credit that no growth met expires: later unseen children count.
    {"credit_expires",
     {{{sample(1, kWatcher, 10), sample(2, 1, 50)}},
      {{sample(1, kWatcher, 10)}},
      {{sample(1, kWatcher, 10)}},
      {{sample(1, kWatcher, 10)}},
      {{sample(1, kWatcher, 10, 40)}}},
     100},
    // A worker that lives on while its parent reaps short-lived others: its
    // time stays its own, and the parent's figure is the others' alone.
    {"live_worker_beside_reaped_ones",
     {{{sample(1, kWatcher, 10), sample(2, 1, 50)}},
      {{sample(1, kWatcher, 10, 30), sample(2, 1, 50)}}},
     90},
    // Orphans whose parent is gone too: the watcher reaps them all, and its
    // figure holds their time once.
    {"orphans_reaped_by_the_watcher",
     {{{sample(1, kWatcher, 10), sample(2, 1, 50)}}, {{}, 60}},
     60},
    // A reused id is another process.
    {"reused_id", {{{sample(1, kWatcher, 70, 0, 1)}}, {{sample(1, kWatcher, 30, 0, 2)}}}, 100},
    // Figures of reaped children before the first look count.
    {"reaped_before_seen", {{{sample(1, kWatcher, 10, 25)}}}, 35},
    // At the end every process went through the watcher, also the children
    // of a parent killed with them.
    {"final", {{{sample(1, kWatcher, 10), sample(2, 1, 50)}}, {{}, 62, true}}, 62},
    // A process's figures never shrink the total.
    {"never_less", {{{sample(1, kWatcher, 50, 20)}}, {{sample(1, kWatcher, 40, 10)}}}, 70},
};

INSTANTIATE_TEST_SUITE_P(Looks, Ledger, testing::ValuesIn(kLedgerCases),
                         [](const testing::TestParamInfo<LedgerCase>& info) {
                           return info.param.name;
                         });

// depth folders below fd, each named "d", a file at the bottom; returns
// whether all were made. Made by descriptors: the path passes PATH_MAX.
bool make_nested(int fd, int depth) {
  int here = dup(fd);
  for (int i = 0; i < depth; ++i) {
    if (mkdirat(here, "d", 0700) != 0) return false;
    const int down = openat(here, "d", O_RDONLY | O_DIRECTORY);
    close(here);
    if (down < 0) return false;
    here = down;
  }
  const int file = openat(here, "bottom", O_WRONLY | O_CREAT, 0600);
  close(file);
  close(here);
  return file >= 0;
}

TEST(RunFolder, IsRemovedAtAnyDepthWhateverItsModes) {
  TemporaryFolder scratch;
  for (const int depth : {1, 400, 2100}) {  // the last past PATH_MAX
    const std::string top = scratch / ("run-" + std::to_string(depth));
    ASSERT_EQ(mkdir(top.c_str(), 0700), 0);
    const int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(make_nested(fd, depth)) << depth;
    close(fd);
    EXPECT_TRUE(factor::check::remove_tree(top)) << depth;
    EXPECT_FALSE(std::filesystem::exists(top)) << depth;
  }
  // A folder without modes, and a link to a folder outside, which stays.
  const std::string top = scratch / "run";
  const std::string outside = scratch / "outside";
  std::filesystem::create_directories(top + "/closed/inner");
  std::filesystem::create_directory(outside);
  std::ofstream(outside + "/kept") << "kept\n";
  std::ofstream(top + "/closed/inner/file") << "x\n";
  std::filesystem::create_directory_symlink(outside, top + "/link");
  chmod((top + "/closed/inner").c_str(), 0);
  chmod((top + "/closed").c_str(), 0);
  EXPECT_TRUE(factor::check::remove_tree(top));
  EXPECT_FALSE(std::filesystem::exists(top));
  EXPECT_TRUE(std::filesystem::exists(outside + "/kept"));
  EXPECT_TRUE(factor::check::remove_tree(scratch / "no-such-folder"));
}

TEST(RunFolder, CountsTheBlocksOfItsFilesAtAnyDepth) {
  TemporaryFolder scratch;
  const int fd = open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(make_nested(fd, 2100));  // past PATH_MAX, an empty file at the bottom
  close(fd);
  std::ofstream(scratch / "one") << std::string(1 << 20, 'x');
  // A sparse file holds only the blocks written.
  const int sparse = open((scratch / "sparse").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(ftruncate(sparse, 1 << 30), 0);
  close(sparse);
  const std::size_t bytes = factor::check::folder_bytes(scratch.path().string(), 1u << 31);
  EXPECT_GE(bytes, std::size_t{1} << 20);
  EXPECT_LT(bytes, std::size_t{2} << 20);
  // The count stops once past the bound.
  EXPECT_GT(factor::check::folder_bytes(scratch.path().string(), 1000), 1000u);
  factor::check::remove_tree(scratch / "d");  // faster than remove_all at this depth
}

struct ScriptCase {
  std::vector<std::string> command;
  std::optional<std::string> why;
};

TEST(MissingScript, OnlyAKnownInterpretersScriptFileCounts) {
  TemporaryFolder scratch;
  const std::string here = scratch / "there.py";
  std::ofstream(here) << "print(1)\n";
  const std::string missing = scratch / "missing.py";
  const ScriptCase cases[] = {
      {{"python3", missing}, "no such script file '" + missing + "'"},
      {{"/usr/bin/python3.12", "-u", missing}, "no such script file '" + missing + "'"},
      {{"sh", "missing.sh"}, "no such script file 'missing.sh'"},
      {{"node", "--", missing}, "no such script file '" + missing + "'"},
      {{"python3", "--"}, std::nullopt},  // "--" last: the script on standard input
      {{"python3", "-W", "ignore", missing}, "no such script file '" + missing + "'"},
      {{"python3", here}, std::nullopt},
      {{"python3", "-c", "print(1)"}, std::nullopt},
      {{"python3", "-m", "solver"}, std::nullopt},
      {{"perl", "-e", "print 1"}, std::nullopt},
      {{"sh"}, std::nullopt},  // the script on standard input
      {{"bash", "-s", "x"}, std::nullopt},
      {{"./a.out", "missing.py"}, std::nullopt},  // not an interpreter
      {{"java", "Main"}, std::nullopt},
  };
  for (const ScriptCase& c : cases) {
    EXPECT_EQ(factor::check::missing_script(c.command), c.why)
        << c.command[0] << " " << c.command.back();
  }
}

// The limits that the manual states for every run are the defaults: a
// file's bytes and the folder's ("64 MiB per file it writes and 256 MiB in
// all the files of its folder").
TEST(RunLimits, AreTheOnesTheManualStates) {
  std::ifstream manual(MANUAL_PATH);
  std::stringstream text;
  text << manual.rdbuf();
  const std::string page = text.str();
  const std::string per_file = " MiB per file it writes and ";
  const std::size_t at = page.find(per_file);
  ASSERT_NE(at, std::string::npos) << MANUAL_PATH;
  const std::size_t file_at = page.find_last_not_of("0123456789", at - 1) + 1;
  const std::size_t folder_at = at + per_file.size();
  const std::string in_all = " MiB in all the files";
  ASSERT_EQ(page.compare(page.find_first_not_of("0123456789", folder_at), in_all.size(), in_all),
            0);
  const factor::check::RunLimits limits;
  EXPECT_EQ(std::stoull(page.substr(file_at, at - file_at)) << 20, limits.file_bytes);
  EXPECT_EQ(std::stoull(page.substr(folder_at)) << 20, limits.folder_bytes);
}

// In a child, every descriptor from 3 on is closed but the one kept, up to
// the open-file limit and at its edges (the first, the kept one's
// neighbours, the last one allowed).
TEST(Descriptors, AllAreClosedFromTheFirstButTheOneKept) {
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  const int last = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 16)) - 1;
  const int kept = 40;
  const std::vector<int> open = {3, kept - 1, kept, kept + 1, last};
  // The list's way as a function of the same kind; where /proc cannot be
  // read the child says so by its status.
  const auto listed = [](int first, int keep) {
    if (!factor::check::close_listed_descriptors_from(first, keep)) _exit(91);
  };
  using Closer = void (*)(int, int);
  for (const Closer close_from : {Closer{&factor::check::close_descriptors_from}, Closer{listed},
                                  Closer{&factor::check::close_each_descriptor_from}})
    for (const bool keeping : {false, true}) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (const int fd : open) {
          if (dup2(0, fd) != fd) _exit(90);
        }
        close_from(3, keeping ? kept : -1);
        int wrong = 0;
        for (const int fd : open) {
          const bool is_open = fcntl(fd, F_GETFD) != -1;
          if (is_open != (keeping && fd == kept)) ++wrong;
        }
        _exit(wrong);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status)) << keeping;
      EXPECT_EQ(WEXITSTATUS(status), 0) << (keeping ? "keeping " : "") << "descriptors left wrong";
    }
}

}  // namespace
