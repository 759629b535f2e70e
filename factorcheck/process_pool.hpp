// Running many child processes, a number of them at a time, from one thread
// with poll(): each with its own standard input, time limit and cap on its
// output, in a process group of its own that is killed whole when the child
// ends, passes its time limit or writes too much, so that nothing outlives
// its run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "comparison.hpp"

namespace factor::check {

struct Job {
  // Either a command, run through the measuring helper (measure_main) so that
  // its time and peak memory are its own: argv[0] is found on PATH as by
  // execvp. Or, when argv is empty, a function run in a forked child, whose
  // result becomes the child's standard output.
  std::vector<std::string> argv;
  std::function<std::string()> body;
  std::string input;
  double time_limit_seconds = 5;
  std::size_t output_cap = 16u << 20;  // bytes of standard output and error together
};

// Runs every job, at most parallel at a time, and returns their outcomes in
// the order of jobs. helper is the path of this program, which runs as the
// measuring helper with the argument --internal-measure. on_done is called
// with the number of jobs finished after each one.
std::vector<Outcome> run_jobs(const std::vector<Job>& jobs, unsigned parallel,
                              const std::string& helper,
                              const std::function<void(std::size_t)>& on_done);

// The measuring helper: runs argv (found on PATH) as its child with the
// standard streams it has, waits for it, and writes to file descriptor 3 one
// line "done STATUS SIGNAL CPU_MICROSECONDS MAX_RSS_KB", after a line
// "exec ERRNO" when the program could not be started. Returns 0.
int measure_main(char** argv);

}  // namespace factor::check
