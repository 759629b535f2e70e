// Running many child processes, a number of them at a time, from one thread
// with poll(): each with its own standard input, limits and cap on its
// output. Commands run under the measuring helper (run_guard.hpp), which
// ends every process of its run; this process is a child subreaper too, so
// that the processes of a run whose helper was killed or stopped come here
// and are ended, and when run_jobs returns no process below it is left.
// Memory stays bounded whatever the children write: each stream keeps at
// most Job::keep_out or keep_err bytes and counts the rest; a job may have
// its streams copied to files as they come as well (stream_copy.hpp).
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "outcome.hpp"
#include "run_guard.hpp"
#include "stream_copy.hpp"

namespace factor::check {

struct Job {
  // Either a command, run through the measuring helper so that its time and
  // peak memory are its own: program is the file run (an absolute path; empty:
  // argv[0]), argv what it sees. Or, when argv is empty, a function run in a
  // forked child, whose result becomes the child's standard output.
  std::vector<std::string> argv;
  std::function<std::string()> body;
  std::string input;
  double time_limit_seconds = 5;       // wall time
  std::size_t output_cap = 16u << 20;  // bytes of standard output and error together
  std::string program;
  RunLimits limits;                  // of a command; its wall time is time_limit_seconds
  std::vector<std::string> sandbox;  // of a command: the sandbox's words (sandbox.hpp), or none
  // Bytes kept of standard output and of standard error; the rest is counted.
  std::size_t keep_out = std::numeric_limits<std::size_t>::max();
  std::size_t keep_err = std::numeric_limits<std::size_t>::max();
  // Bytes of the end of standard error kept as well, after its first
  // keep_err (where a traceback says what went wrong): Outcome::err is then
  // its start and its end, err_dropped the bytes between them.
  std::size_t keep_err_end = 0;
  // Copies of standard output and error, written as they are read: at most
  // copy_cap bytes in the two files together. With a budget, the run
  // reserves copy_cap and copy_extra (for what the caller writes about it)
  // before it starts, waiting while other runs' reservations may settle; a
  // run the budget refuses runs without copies (Outcome::copy_refused).
  StreamCopy out_copy, err_copy;
  std::size_t copy_cap = 0;
  std::size_t copy_extra = 0;
  CopyBudget* copy_budget = nullptr;
};

// A failure to start the runs at all (no pipe or process could be made while
// none was running); every process started before it has been ended.
struct PoolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Called as each job ends: the jobs ended so far, the one that just did
// and every job's outcome (those not ended yet still empty), so that a
// caller can take a group of jobs as soon as its last one is in; what it
// moves out of outcomes is not in what run_jobs returns.
using OnJobDone =
    std::function<void(std::size_t done, std::size_t job, std::vector<Outcome>& outcomes)>;

// Runs every job, at most parallel at a time, and returns their outcomes in
// the order of jobs. helper is the path of this program, which runs as the
// measuring helper with the argument --internal-measure. on_done is called
// after each job with the number of jobs finished and the index of that
// job. When this process gets SIGINT, SIGTERM or SIGHUP meanwhile, every
// run is ended and the process then ends by that signal (see
// end_on_signals). When it returns or throws, no process below this one is
// left.
std::vector<Outcome> run_jobs(const std::vector<Job>& jobs, unsigned parallel,
                              const std::string& helper, const OnJobDone& on_done);

// From here on SIGINT, SIGTERM and SIGHUP end this process as usual (by the
// signal), but during run_jobs only after its runs have been ended and the
// folders of remove_on_signal removed.
void end_on_signals();

// A folder (and everything in it) that this process removes before it ends
// by such a signal during run_jobs; forget_on_signal takes it off the list
// once the caller has removed it. A signal outside run_jobs ends the process
// at once: its folders are then left to remove_stale_folders.
void remove_on_signal(const std::string& folder);
void forget_on_signal(const std::string& folder);

}  // namespace factor::check
