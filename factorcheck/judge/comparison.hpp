// Judging a run of the solution against the reference run on the same
// input, and the human-readable description of where two outputs part.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lines.hpp"
#include "outcome.hpp"

namespace factor::check {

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
  wrong_status,
  not_run  // left out after a solution's N-th failure (--max-failures); never judged
};
inline constexpr int kFailureKinds = 9;
const char* failure_kind_name(FailureKind kind);

struct Verdict {
  bool passed = true;
  FailureKind kind = FailureKind::wrong_output;  // the first that applies, when not passed
  bool output_differs = false;
  bool error_differs = false;
  bool status_differs = false;
};

// The verdict of one case as a word for machines: passed, or the failure's
// name with underscores for blanks (wrong_output, timeout, ...).
std::string verdict_id(const Verdict& verdict);

Verdict judge(const Outcome& expected, const Outcome& actual);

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
