// The pool's copies of a run's streams to files and its wall time: a copy
// holds the whole stream however little of it is kept in memory, up to its
// cap; a budget shared by runs copies a run only when it fits beside the runs
// started before it, the same at any parallelism; a copy never goes through
// a name that is already there. Each test has an alarm of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.hpp"
#include "process_pool.hpp"
#include "run_process.hpp"
#include "temporary_folder.hpp"

namespace {

using factor::check::CopyBudget;
using factor::check::Job;
using factor::check::Outcome;
using testing_support::TemporaryFolder;

constexpr unsigned kTestAlarmSeconds = 60;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A shell command as a job of 10 s at most.
Job shell(const std::string& script) {
  Job job;
  job.argv = {"/bin/sh", "-c", script};
  job.program = "/bin/sh";
  job.time_limit_seconds = 10;
  job.limits.wall_seconds = 10;
  return job;
}

// What `yes LINE | head -c BYTES` writes.
std::string repeated(const std::string& line, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += line + "\n";
  text.resize(bytes);
  return text;
}

class StreamCopy : public testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::emulator_active()) GTEST_SKIP() << "the helper cannot start here";
    alarm(kTestAlarmSeconds);
    folder_fd_ = open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder_fd_, 0);
  }
  void TearDown() override {
    alarm(0);
    if (folder_fd_ >= 0) close(folder_fd_);
  }

  // The folder of the copies.
  const TemporaryFolder& folder() const { return folder_; }

  // job with its streams copied to NAME.out and NAME.err, capped at cap.
  Job copied(Job job, const std::string& name, std::size_t cap, CopyBudget* budget = nullptr) {
    job.out_copy = {folder_fd_, name + ".out", ""};
    job.err_copy = {folder_fd_, name + ".err", ""};
    job.copy_cap = cap;
    job.copy_budget = budget;
    return job;
  }

  std::vector<Outcome> run(const std::vector<Job>& jobs, unsigned parallel) {
    return factor::check::run_jobs(jobs, parallel, factor::check::own_path(""), {});
  }

 private:
  TemporaryFolder folder_;
  int folder_fd_ = -1;
};

// 3 MB of output and 200 kB of error, of which memory keeps 10 bytes each:
// the files hold every byte; a copy capped lower holds the first bytes of
// the two streams together up to its cap.
TEST_F(StreamCopy, HoldsTheWholeStreamUpToItsCap) {
  Job job = shell("yes output | head -c 3000000; yes error | head -c 200000 >&2");
  job.keep_out = job.keep_err = 10;
  const Job capped = copied(shell("yes output | head -c 3000000"), "capped", 1000000);
  const std::vector<Outcome> got = run({copied(job, "whole", 16u << 20), capped}, 2);
  EXPECT_EQ(got[0].status, 0);
  EXPECT_EQ(got[0].out.size(), 10u);
  EXPECT_EQ(got[0].out_dropped, 3000000u - 10);
  EXPECT_TRUE(got[0].copied);
  EXPECT_EQ(got[0].copy_error, 0);
  EXPECT_EQ(got[0].out_copied, 3000000u);
  EXPECT_EQ(got[0].err_copied, 200000u);
  EXPECT_TRUE(read_file(folder() / "whole.out") == repeated("output", 3000000));
  EXPECT_TRUE(read_file(folder() / "whole.err") == repeated("error", 200000));
  EXPECT_EQ(got[1].out_copied, 1000000u);
  EXPECT_TRUE(read_file(folder() / "capped.out") == repeated("output", 1000000));
}

// With an end kept as well, the error stream is its first and its last
// bytes, those between them counted as dropped; a short one stays whole.
TEST_F(StreamCopy, KeepsTheErrorStreamsEndBesidesItsStart) {
  Job job = shell("echo first >&2; yes middle | head -c 100000 >&2; echo last line >&2");
  job.keep_err = 6;
  job.keep_err_end = 10;
  Job short_one = shell("echo short >&2");
  short_one.keep_err = 6;
  short_one.keep_err_end = 10;
  const std::vector<Outcome> got = run({job, short_one}, 2);
  EXPECT_EQ(got[0].err, "first\nlast line\n");
  EXPECT_EQ(got[0].err_dropped, 100000u);
  EXPECT_EQ(got[1].err, "short\n");
  EXPECT_EQ(got[1].err_dropped, 0u);
}

// Four runs with caps of 100 bytes and extras of 10 that write 60: under a
// limit of 200 the second waits for the first to settle (70 used) and fits;
// the third cannot fit beside the 140 used, so it is refused and the budget
// stops: the fourth is refused too. The same at -j 1 and -j 4.
TEST_F(StreamCopy, BudgetCopiesARunOnlyWhenItFitsBesideTheEarlierOnes) {
  for (const unsigned parallel : {1u, 4u}) {
    CopyBudget budget;
    budget.limit = 200;
    std::vector<Job> jobs;
    for (int k = 0; k < 4; ++k) {
      Job job = copied(shell("head -c 60 /dev/zero"),
                       std::to_string(parallel) + "-" + std::to_string(k), 100, &budget);
      job.copy_extra = 10;
      jobs.push_back(job);
    }
    const std::vector<Outcome> got = run(jobs, parallel);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(got[k].copied, k < 2) << parallel << " " << k;
      EXPECT_EQ(got[k].copy_refused, k >= 2) << parallel << " " << k;
      EXPECT_EQ(got[k].status, 0);  // the run goes on either way
    }
    EXPECT_TRUE(budget.stopped);
    EXPECT_EQ(budget.used, 140u);
    EXPECT_EQ(budget.reserved, 0u);
    EXPECT_FALSE(std::filesystem::exists(folder() / (std::to_string(parallel) + "-2.out")));
  }
}

// A run that waits for others' reservations fits once they settle small.
TEST_F(StreamCopy, BudgetWaitsForReservationsToSettle) {
  CopyBudget budget;
  budget.limit = 250;
  std::vector<Job> jobs;
  jobs.reserve(3);
  for (int k = 0; k < 3; ++k)
    jobs.push_back(copied(shell("head -c 20 /dev/zero"), std::to_string(k), 100, &budget));
  const std::vector<Outcome> got = run(jobs, 3);
  for (const Outcome& o : got) {
    EXPECT_TRUE(o.copied);
    EXPECT_EQ(o.out_copied, 20u);
  }
  EXPECT_EQ(budget.used, 60u);
  EXPECT_FALSE(budget.stopped);
}

// A name that is there already, a link to a file elsewhere too, a name
// with a '/', or a subfolder that is a link, is not written: the run keeps
// its verdict, the copy its error. A real subfolder takes the copy.
TEST_F(StreamCopy, NeverWritesThroughANameThatIsThere) {
  TemporaryFolder elsewhere;
  { std::ofstream(elsewhere / "victim") << "untouched"; }
  std::filesystem::create_symlink(elsewhere / "victim", folder() / "linked.out");
  std::filesystem::create_symlink(elsewhere.path(), folder() / "away");
  std::filesystem::create_directory(folder() / "sub");
  Job up = copied(shell("echo up"), "x", 100);
  up.out_copy.name = "../up.out";
  Job away = copied(shell("echo away"), "away", 100);
  away.out_copy.subfolder = away.err_copy.subfolder = "away";
  Job sub = copied(shell("echo sub"), "sub", 100);
  sub.out_copy.subfolder = sub.err_copy.subfolder = "sub";
  const std::vector<Outcome> got =
      run({copied(shell("echo linked"), "linked", 100), up, away, sub}, 2);
  EXPECT_EQ(got[0].status, 0);
  EXPECT_EQ(got[0].out, "linked\n");
  EXPECT_EQ(got[0].copy_error, EEXIST);
  EXPECT_EQ(read_file(elsewhere / "victim"), "untouched");
  EXPECT_EQ(got[1].copy_error, EINVAL);
  EXPECT_FALSE(std::filesystem::exists(folder().path().parent_path() / "up.out"));
  EXPECT_NE(got[2].copy_error, 0);  // ELOOP or ENOTDIR, as the system has it
  EXPECT_EQ(got[2].out, "away\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 1);
  EXPECT_EQ(got[3].copy_error, 0);
  EXPECT_EQ(read_file(folder().path() / "sub" / "sub.out"), "sub\n");
}

// Wall time from the run's start to its end: a run that sleeps has at least
// its sleep and next to no CPU time; a forked function too.
TEST_F(StreamCopy, WallTimeOfARunThatSleeps) {
  Job body;
  body.body = [] {
    usleep(300000);
    return std::string("slept\n");
  };
  body.time_limit_seconds = 10;
  const std::vector<Outcome> got = run({shell("sleep 0.5"), body}, 2);
  EXPECT_GE(got[0].wall_seconds, 0.5);
  EXPECT_LT(got[0].wall_seconds, 5.0);
  EXPECT_LT(got[0].cpu_seconds, 0.2);
  EXPECT_GE(got[1].wall_seconds, 0.3);
  EXPECT_EQ(got[1].out, "slept\n");
}

}  // namespace
