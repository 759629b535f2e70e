// Myers' greedy algorithm: for d = 0, 1, ... the furthest-reaching path
// with d edits on each diagonal k = x - y, where x counts expected lines and
// y actual lines consumed; the state before each d is kept so that the
// path can be walked back. Invariant of V after step d: V[k] is the largest
// x on diagonal k reachable with d edits, following every equal line.
#include "whole_difference.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "comparison.hpp"

namespace factor::check {
namespace {

struct Edit {
  bool added = false;  // a line of actual; else a line of expected removed
  std::size_t expected_line = 0, actual_line = 0;  // 0-based positions where it happens
};

// The shortest edit script from a to b, or nothing when it needs more than
// kMaxEdits edits.
std::optional<std::vector<Edit>> shortest_edits(const std::vector<std::string_view>& a,
                                                const std::vector<std::string_view>& b) {
  const auto n = static_cast<long>(a.size());
  const auto m = static_cast<long>(b.size());
  const long max = std::min<long>(n + m, static_cast<long>(kMaxEdits));
  std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
  const auto at = [&](long k) -> long& { return v[static_cast<std::size_t>(k + max + 1)]; };
  std::vector<std::vector<long>> trace;  // V on diagonals -d..d before step d
  for (long d = 0; d <= max; ++d) {
    trace.emplace_back(v.begin() + (max + 1 - d), v.begin() + (max + 2 + d));
    for (long k = -d; k <= d; k += 2) {
      long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      long y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
        ++x, ++y;
      }
      at(k) = x;
      if (x < n || y < m) continue;
      // Walk back from (n, m) through the states kept.
      std::vector<Edit> edits;
      for (long e = d; e > 0; --e) {
        const std::vector<long>& before = trace[static_cast<std::size_t>(e)];
        const auto prior = [&](long j) { return before[static_cast<std::size_t>(j + e)]; };
        const long diagonal = x - y;
        const bool down =
            diagonal == -e || (diagonal != e && prior(diagonal - 1) < prior(diagonal + 1));
        const long from_k = down ? diagonal + 1 : diagonal - 1;
        const long from_x = prior(from_k);
        const long from_y = from_x - from_k;
        edits.push_back({down, static_cast<std::size_t>(from_x), static_cast<std::size_t>(from_y)});
        x = from_x, y = from_y;
      }
      return std::vector<Edit>(edits.rbegin(), edits.rend());
    }
  }
  return std::nullopt;
}

// Line by line at the same positions, for outputs too far apart.
std::vector<Edit> positional_edits(const std::vector<std::string_view>& a,
                                   const std::vector<std::string_view>& b) {
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
    std::size_t x = std::min(i, a.size());
    if (i < a.size()) edits.push_back({false, x++, std::min(i, b.size())});
    if (i < b.size()) edits.push_back({true, x, i});
  }
  return edits;
}

std::string shown(std::string_view line) {
  const bool ended = !line.empty() && line.back() == '\n';
  if (ended) line.remove_suffix(1);
  std::string text = "\"";
  text += visible(line);
  text += '"';
  if (!ended) text += " (no line feed)";
  return text;
}

}  // namespace

std::vector<std::string> whole_difference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  const std::vector<std::string_view> a = lines_of(expected);
  const std::vector<std::string_view> b = lines_of(actual);
  std::optional<std::vector<Edit>> script = shortest_edits(a, b);
  std::vector<std::string> lines;
  if (!script) {
    lines.push_back("(more than " + std::to_string(kMaxEdits) +
                    " edits apart: compared line by line at the same positions)");
    script = positional_edits(a, b);
  }
  // A hunk goes on while the next edit touches the line after the last.
  std::size_t next_expected = SIZE_MAX, next_actual = SIZE_MAX;
  for (const Edit& e : *script) {
    if (e.expected_line != next_expected || e.actual_line != next_actual) {
      lines.push_back("@@ expected line " + std::to_string(e.expected_line + 1) + ", actual line " +
                      std::to_string(e.actual_line + 1) + " @@");
    }
    if (e.added) {
      lines.push_back("+ " + shown(b[e.actual_line]));
      next_expected = e.expected_line;
      next_actual = e.actual_line + 1;
    } else {
      lines.push_back("- " + shown(a[e.expected_line]));
      next_expected = e.expected_line + 1;
      next_actual = e.actual_line;
    }
  }
  return lines;
}

}  // namespace factor::check
