// Judging a run of the solution against the reference run on the same
// input, and the human-readable description of where two outputs part.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run_guard.hpp"

namespace factor::check {

// What one process run gave.
struct Outcome {
  std::string out;
  std::string err;
  int status = 0;                // the exit status, when it exited
  int signal = 0;                // the signal that ended it, or 0
  bool timed_out = false;        // killed at the time limit
  bool output_capped = false;    // killed for writing more than the cap
  int exec_error = 0;            // errno of a failed exec, or 0
  double cpu_seconds = 0;        // user and system time of the program
  long max_rss_kb = 0;           // its peak resident memory
  RunStop stop = RunStop::none;  // why the measuring helper ended the run early
  bool helper_lost = false;      // the run ended its measuring helper (no report of its own)
  int setup_error = 0;           // errno of a failure to start the run, or 0
  std::size_t out_dropped = 0;   // bytes of standard output beyond what was kept
  std::size_t err_dropped = 0;   // and of standard error
};

// The ways a case fails, in the order in which a case is counted: a case
// that timed out is a timeout whatever its output, and so on.
enum class FailureKind {
  timeout,
  memory_limit,
  process_limit,
  crash,
  too_much_output,
  wrong_output,
  wrong_error,
  wrong_status
};
inline constexpr int kFailureKinds = 8;
const char* failure_kind_name(FailureKind kind);

struct Verdict {
  bool passed = true;
  FailureKind kind = FailureKind::wrong_output;  // the first that applies, when not passed
  bool output_differs = false;
  bool error_differs = false;
  bool status_differs = false;
};

Verdict judge(const Outcome& expected, const Outcome& actual);

// The lines of text, each with its line feed when it has one.
std::vector<std::string_view> lines_of(std::string_view text);

// The bytes of text with control characters, backslashes and non-ASCII
// bytes made visible: \r, \t, \n, \\, \x00, \xc3.
std::string visible(std::string_view text);

// Where actual first departs from expected, as indented report lines: the
// first differing line with both versions, what is missing or extra at the
// end, or a line feed missing or extra at the end. Empty when equal.
std::vector<std::string> describe_difference(std::string_view expected, std::string_view actual);

// The same for the output of a run that was killed: what had arrived by
// then, said to be cut, and compared only as far as it goes.
std::vector<std::string> describe_cut_output(std::string_view expected, std::string_view arrived);

}  // namespace factor::check
