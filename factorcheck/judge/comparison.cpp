// Verdicts and the line-by-line description of the first difference.
#include "comparison.hpp"

#include <algorithm>
#include <cstdio>

#include "number_text.hpp"

namespace factor::check {
namespace {

// Strips at most one line feed, and only at the end, so a '\r' before it stays and shows as \r in
// the report. The empty test comes first because back() on an empty view is undefined.
std::string_view without_line_feed(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// text made visible between double quotes. (Built by appending: GCC 12
// warns falsely about "literal" + std::string.)
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  shown += visible(text);
  shown += '"';
  return shown;
}

// A line shown in the report: made visible, and when it is long, cut to a
// window around column (0-based) with "..." where something was left out.
constexpr std::size_t kWidth = 100;

// Puts column in the middle of the window, then holds the start back so that a full kWidth bytes
// still follow. For a line of 250 bytes, column 30 gives 0, column 120 gives min(70, 150) = 70,
// and column 240 gives min(190, 150) = 150. The early return also keeps line.size() - kWidth from
// wrapping below zero.
std::size_t window_start(std::string_view line, std::size_t column) {
  if (line.size() <= kWidth) return 0;
  return column > kWidth / 2 ? std::min(column - kWidth / 2, line.size() - kWidth) : 0;
}

// The cut is made on the raw bytes and the escaping follows, so the result can be wider than
// kWidth. The dots stand outside the quotes and so cannot be taken for text of the line.
std::string shown(std::string_view line, std::size_t column) {
  if (line.size() <= kWidth) return quoted(line);
  const std::size_t start = window_start(line, column);
  std::string text = start > 0 ? "..." : "";
  text += quoted(line.substr(start, kWidth));
  if (start + kWidth < line.size()) text += "...";
  return text;
}

// A caret under column (0-based) of line as shown() shows it after the
// given indent, and the two lengths when they differ.
std::string caret_line(std::size_t indent, std::string_view line, std::size_t column,
                       std::size_t expected_length) {
  // The same call as in shown(), with the same line and column: the caret lands right only while
  // both use one window.
  const std::size_t start = window_start(line, column);
  std::size_t offset = indent + (start > 0 ? 3 : 0) + 1;  // "...", the quote
  // Measures the text before column in its escaped form, as a tab takes two places on screen. With
  // indent 12, the line ab, tab, c and column 3, the offset is 12 + 0 + 1 + 4 = 17, right under
  // the c. When the line ends at column, the caret falls under the closing quote.
  offset += visible(line.substr(start, std::min(column, line.size()) - start)).size();
  std::string text(offset, ' ');
  text += '^';
  if (expected_length != line.size()) {
    text += "  (expected " + counted(expected_length, "character", "characters") + ", actual " +
            std::to_string(line.size()) + ")";
  }
  return text;
}

std::string more_lines(std::size_t count) {
  if (count == 0) return "";
  return " (and " + std::to_string(count) + (count == 1 ? " more line)" : " more lines)");
}

}  // namespace

// These words are also the source of verdict_id(), so rewording one changes the identifier that
// machines read.
const char* failure_kind_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::timeout:
      return "timeout";
    case FailureKind::memory_limit:
      return "memory limit exceeded";
    case FailureKind::process_limit:
      return "too many processes";
    case FailureKind::crash:
      return "crash";
    case FailureKind::too_much_output:
      return "too much output";
    case FailureKind::wrong_output:
      return "wrong output";
    case FailureKind::wrong_error:
      return "wrong error message";
    case FailureKind::wrong_status:
      return "wrong status";
    case FailureKind::not_run:
      return "not run";
  }
  return "";
}

std::string verdict_id(const Verdict& verdict) {
  if (verdict.passed) return "passed";
  std::string id = failure_kind_name(verdict.kind);
  std::replace(id.begin(), id.end(), ' ', '_');
  return id;
}

// The three flags are worked out whatever the cause of failure, so a run that timed out still
// tells whether its output differed. The kind is then the first cause that applies.
Verdict judge(const Outcome& expected, const Outcome& actual) {
  Verdict v;
  // Dropped bytes count as a difference even when the part that was kept equals the expected text.
  v.output_differs = actual.out != expected.out || actual.out_dropped != 0;
  v.error_differs = actual.err != expected.err || actual.err_dropped != 0;
  v.status_differs = actual.signal != 0 || actual.helper_lost || actual.status != expected.status;
  // The limits are tested before the signal and the output: a run killed at a limit may also show
  // a signal and half its output, and would otherwise be filed as a crash or as wrong output.
  if (actual.timed_out) {
    v.kind = FailureKind::timeout;
  } else if (actual.stop == RunStop::memory) {
    v.kind = FailureKind::memory_limit;
  } else if (actual.stop == RunStop::processes) {
    v.kind = FailureKind::process_limit;
  } else if (actual.output_capped || actual.stop == RunStop::files) {
    v.kind = FailureKind::too_much_output;  // killed for it: the signal is the helper's
  } else if (actual.signal != 0 || actual.helper_lost) {
    v.kind = FailureKind::crash;
  } else if (v.output_differs) {
    v.kind = FailureKind::wrong_output;
  } else if (v.error_differs) {
    v.kind = FailureKind::wrong_error;
  } else if (v.status_differs) {
    v.kind = FailureKind::wrong_status;
  } else {
    return v;
  }
  v.passed = false;
  return v;
}

// Backslashes and quotes are escaped too, so that a backslash followed by n in the output cannot
// be confused with a real line feed.
std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, byte 0xc3 would be negative and print as ffffffc3, which does not fit
    // into hex below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c == '"') {
      shown += "\\\"";
    } else if (byte < 0x20 || byte >= 0x7f) {
      // Four characters and the terminating zero: a backslash, x and two digits.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::vector<std::string> describe_difference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  const std::vector<std::string_view> want = lines_of(expected);
  const std::vector<std::string_view> got = lines_of(actual);
  // Invariant: the first i lines are equal. As the texts differ, the loop stops at a differing
  // line or where just one of them has run out.
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  const std::string number = std::to_string(i + 1);
  if (i < want.size() && i < got.size()) {
    const std::string_view w = without_line_feed(want[i]);
    const std::string_view g = without_line_feed(got[i]);
    // Equal without their line feeds, the lines can differ only in having one. If g is shorter
    // than got[i], the line feed is on the actual side.
    if (w == g) {
      return {g.size() < got[i].size()
                  ? "line " + number + " ends with a line feed where none is expected"
                  : "line " + number + " lacks its line feed"};
    }
    // mismatch() with both ends given stops at the end of the shorter line: "2 3" against "2 3 5"
    // gives column 3, the length of w. So column is never past the end of either line.
    const std::size_t column = static_cast<std::size_t>(
        std::mismatch(w.begin(), w.end(), g.begin(), g.end()).first - w.begin());
    std::vector<std::string> lines = {
        "line " + number + " differs" +
        (w.size() > 20 ? " from column " + std::to_string(column + 1) : "") + ":"};
    lines.push_back("  expected: " + shown(w, column));
    lines.push_back("  actual:   " + shown(g, column));
    // 12 is the width of the label "  actual:   " on the line above; the two must change together.
    lines.push_back(caret_line(12, g, column, w.size()));
    return lines;
  }
  if (i < want.size()) {
    return {
        got.empty() ? "no output at all; expected from line 1:"
                    : "the output ends after line " + std::to_string(i) + "; missing from line " +
                          number + ":",
        "  expected: " + shown(without_line_feed(want[i]), 0) + more_lines(want.size() - i - 1)};
  }
  return {"extra output after line " + std::to_string(i) + ", from line " + number + ":",
          "  actual:   " + shown(without_line_feed(got[i]), 0) + more_lines(got.size() - i - 1)};
}

std::vector<std::string> describe_cut_output(std::string_view expected, std::string_view arrived) {
  if (arrived.empty()) return {"nothing had arrived when the run was killed"};
  const std::size_t lines = lines_of(arrived).size();
  const bool partial = arrived.back() != '\n';
  auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); };
  const std::string amount =
      partial ? count(lines - 1) + " and part of line " + std::to_string(lines) : count(lines);
  if (expected.starts_with(arrived)) {
    std::vector<std::string> said = {"cut by the kill: " + amount +
                                     " had arrived, as expected as far as they go"};
    if (partial) return said;
    // Element 0 is the headline and element 1 the missing line itself. The list is empty when the
    // whole expected output had arrived, hence the size test.
    const std::vector<std::string> rest = describe_difference(expected, arrived);
    if (rest.size() > 1) said.push_back(rest[1]);  // the first missing line
    return said;
  }
  std::vector<std::string> said = {"cut by the kill: " + amount + " had arrived, and differ:"};
  // Compared with as many lines of the expected output, so that the cut end
  // is not reported as missing lines.
  std::size_t end = 0;
  // Moves end past one expected line for each line that arrived, stopping early if expected is
  // shorter. For "a\nb\nc\n" against "a\nx", end becomes 4 and the comparison is with "a\nb\n".
  for (std::size_t i = 0; i < lines && end < expected.size(); ++i) {
    const std::size_t next = expected.find('\n', end);
    end = next == std::string_view::npos ? expected.size() : next + 1;
  }
  // There is always something to append here: an empty description would mean that arrived is a
  // prefix of expected, which was handled above.
  for (std::string& line : describe_difference(expected.substr(0, end), arrived))
    said.push_back(std::move(line));
  return said;
}

}  // namespace factor::check
