// What one run of a command (or of a function in a forked child) gave: its
// streams as far as they were kept, how it ended, and what it used.
#pragma once

#include <cstddef>
#include <string>

#include "run_guard.hpp"

namespace factor::check {

struct Outcome {
  std::string out;
  std::string err;
  int status = 0;                // the exit status, when it exited
  int signal = 0;                // the signal that ended it, or 0
  bool timed_out = false;        // killed at the time limit
  bool output_capped = false;    // killed for writing more than the cap
  int exec_error = 0;            // errno of a failed exec, or 0
  double cpu_seconds = 0;        // user and system time of the program
  double wall_seconds = 0;       // from its start to its end (the monotonic clock)
  long max_rss_kb = 0;           // its peak resident memory
  RunStop stop = RunStop::none;  // why the measuring helper ended the run early
  bool helper_lost = false;      // the run ended its measuring helper (no report of its own)
  int setup_error = 0;           // errno of a failure to start the run, or 0
  std::size_t out_dropped = 0;   // bytes of standard output beyond what was kept
  std::size_t err_dropped = 0;   // and of standard error
  // The copies of its streams to files (Job::out_copy, err_copy).
  bool copied = false;         // they were made
  bool copy_refused = false;   // they did not fit in the budget
  int copy_error = 0;          // errno of a failure to make or write one, or 0
  std::size_t out_copied = 0;  // bytes in the copy of standard output
  std::size_t err_copied = 0;  // and of standard error
};

// Why the run was ended before it ended by itself, by its name in the
// reports: the helper's reason (kRunStopNames), else "wall_time" for a
// timeout and "output" for the cap on its output; "none" when nothing
// ended it.
inline const char* stopped_name(const Outcome& o) {
  if (o.stop != RunStop::none) return stop_name(o.stop);
  if (o.timed_out) return "wall_time";
  if (o.output_capped) return "output";
  return "none";
}

}  // namespace factor::check
