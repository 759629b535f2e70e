// Runs a built program as a child process with a chosen argv[0], feeds it
// standard input, and collects standard output, standard error and the
// exit status.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;         // exit status, or 128 + signal number
  long max_rss_kb = 0;     // peak resident memory of the child
  bool timed_out = false;  // the time limit passed and the child's group was killed
};

// Where the child's standard output goes: a pipe read by the caller,
// /dev/full, nowhere (closed), or a pipe whose reader has gone, with SIGPIPE
// ignored in the child so that its writes fail with EPIPE.
enum class Output { pipe, dev_full, closed, broken_pipe };

// The time limit of a run unless one is given: 30 seconds, ten times that
// under a wrapper or an emulator.
inline constexpr int kDefaultTimeLimitSeconds = 30;

// path is executed; argv0 is what the program sees as its name (empty: the
// path itself). When the environment variable FACTOR_TEST_WRAPPER holds a
// command (e.g. "valgrind -q --error-exitcode=99"), the program runs under
// it; a wrapper cannot pass a chosen argv0, so callers that need one check
// wrapper_active() first. The child runs in a process group of its own;
// when it has not ended within time_limit_seconds, the whole group is
// killed and the result says so, so that a hang fails its test at once.
ProcessResult run_process(const std::string& path, const std::string& argv0,
                          const std::vector<std::string>& args, const std::string& input,
                          Output output = Output::pipe, int time_limit_seconds = 0);

bool wrapper_active();

// Whether the programs are built for another machine and run under its
// emulator (the cross build's CMAKE_CROSSCOMPILING_EMULATOR): run_process
// then starts them, and the peak_memory helper, through it, since these
// hosts cannot start another machine's program by itself (no
// binfmt_misc). The peak memory is then the emulator's, and a program that
// starts programs of its own (factorcheck) cannot run.
bool emulator_active();

// The emulator's words with a blank after each, to put before a built
// program in a shell command; empty without an emulator.
std::string emulator_prefix();

// Whether pid is a live process. A killed process whose parent has gone may
// stay a zombie for a while when the system's first process is slow to reap
// (or never reaps, as in some containers): it counts as gone.
bool process_alive(int pid);

}  // namespace testing_support
