// Solutions from the command line or a list, and the figures of a grading.
#include "grading.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace factor::check {
namespace {

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  // char may be signed, and a lead byte such as 0xe2 would then compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned min = 0;
  // 0xc0 and 0xc1 are left out because they could only start overlong forms. Above, 0xf5 and up
  // would pass 0x10ffff.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000;
  } else {
    return 0;
  }
  // Keeps the loop below from reading past the end when a sequence is cut short.
  if (at + length > text.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1f for length 2, 0x0f for 3, 0x07 for 4.
  // The bytes e2 82 ac give 0x2, then 0x82, then 0x20ac.
  unsigned code = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  // Refuses overlong forms, surrogates and values past the Unicode range. The bytes e0 80 80
  // decode to 0, below the minimum 0x800, and return 0.
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

}  // namespace

Solution solution_from_text(const std::string& text) {
  Solution s{text, {}};
  struct stat st {};
  // A text with blanks that names an existing regular file is taken whole, so a path with spaces
  // works as a command without arguments.
  if (text.find_first_of(" \t") != std::string::npos && stat(text.c_str(), &st) == 0 &&
      S_ISREG(st.st_mode)) {
    s.command.push_back(text);
    return s;
  }
  std::size_t at = 0;
  for (;;) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return s;
    const std::size_t end = text.find_first_of(" \t", at);
    // Splits at blanks only; quotes have no special meaning. At the last word end is npos, and
    // substr cuts the excess length to what is left.
    s.command.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return s;
    at = end;
  }
}

std::vector<Solution> solutions_from_file(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the list of solutions '" + path + "'");
  std::vector<Solution> solutions;
  for (std::string line; std::getline(file, line);) {
    // Lists with CRLF line ends would otherwise leave a carriage return in the last word of each
    // command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::size_t last = line.find_last_not_of(" \t");
    solutions.push_back(solution_from_text(line.substr(first, last - first + 1)));
  }
  if (file.bad()) throw std::runtime_error("cannot read the list of solutions '" + path + "'");
  return solutions;
}

const char* case_kind_id(CaseKind kind) {
  switch (kind) {
    case CaseKind::edge:
      return "edge";
    case CaseKind::generated:
      return "generated";
    case CaseKind::large:
      return "large";
  }
  return "";
}

std::optional<CaseKind> case_kind_from_id(const std::string& id) {
  for (const CaseKind kind : {CaseKind::edge, CaseKind::generated, CaseKind::large}) {
    // Going through case_kind_id keeps the two directions in step. A new kind has to be added to
    // this list as well.
    if (id == case_kind_id(kind)) return kind;
  }
  return std::nullopt;
}

std::string verdict_id(const Verdict& verdict) {
  if (verdict.passed) return "passed";
  std::string id = failure_kind_name(verdict.kind);
  std::replace(id.begin(), id.end(), ' ', '_');
  return id;
}

Tally tally_of(const Grading& grading, const SolutionRun& run) {
  Tally t;
  // Bounded by the verdicts, so a solution that could not run gets an empty tally.
  for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
    const auto kind = static_cast<std::size_t>(grading.cases[i].kind);
    const Outcome& got = run.outcomes[i];
    if (run.verdicts[i].passed) {
      ++t.passed[kind];
    } else {
      ++t.failed[kind];
      if (!t.first_failure) t.first_failure = i;
    }
    if (grading.cases[i].kind == CaseKind::large) {
      // A run killed at its limit counts as at least the limit.
      t.large_seconds +=
          got.timed_out ? std::max(got.cpu_seconds, grading.time_limits[i]) : got.cpu_seconds;
      t.reference_large_seconds += grading.expected[i].cpu_seconds;
      // timings may hold fewer entries than there are cases; a case without one adds nothing.
      if (i < grading.timings.size()) {
        t.straightforward_large_seconds += grading.timings[i].straightforward_seconds;
      }
    }
    t.peak_kb = std::max(t.peak_kb, got.max_rss_kb);
  }
  return t;
}

void find_accepted_answers(Grading& g) {
  g.accepted.clear();
  for (std::size_t i = 0; i < g.cases.size(); ++i)
    g.accepted.push_back(accepted_answers(g.target, g.cases[i].input, g.expected[i]));
}

void judge_runs(const Grading& g, SolutionRun& run) {
  // Cleared first so that judging again replaces the results. g.expected and g.accepted must
  // already hold an entry for each case.
  run.verdicts.clear();
  run.choices.clear();
  run.nearest.clear();
  for (std::size_t i = 0; i < run.outcomes.size(); ++i) {
    Judgement judged = judge_accepting(g.expected[i], g.accepted[i], run.outcomes[i]);
    if (g.strict) {  // the choices as found, the verdict on our answer alone
      judged.nearest = g.expected[i];
      judged.verdict = judge(g.expected[i], run.outcomes[i]);
    }
    run.verdicts.push_back(judged.verdict);
    run.choices.push_back(judged.choices);
    // Kept for failed cases only. For a passed one expected_of falls back to g.expected, even when
    // another accepted answer was what matched.
    run.nearest.push_back(judged.verdict.passed ? std::nullopt
                                                : std::optional(std::move(judged.nearest)));
  }
}

const Outcome& expected_of(const Grading& g, const SolutionRun& run, std::size_t i) {
  // Valid only after judge_runs. The reference points into run or g and lasts no longer than they
  // do.
  return run.nearest[i] ? *run.nearest[i] : g.expected[i];
}

const char* open_point_id(OpenPoint point) {
  switch (point) {
    case OpenPoint::long_line:
      return "long_line";
    case OpenPoint::out_of_range:
      return "out_of_range";
    case OpenPoint::factors_and_cofactor:
      return "factors_and_cofactor";
    case OpenPoint::one_with_zeros:
      return "one_with_zeros";
  }
  return "";
}

std::string open_point_ids(OpenPoints set) {
  std::string ids;
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    // Bit p of the set stands for the open point with enum value p, so a set of 5 lists points 0
    // and 2, joined by a comma.
    if ((set & (1u << p)) == 0) continue;
    if (!ids.empty()) ids += ',';
    ids += open_point_id(static_cast<OpenPoint>(p));
  }
  return ids.empty() ? "-" : ids;
}

std::optional<OpenPoints> open_points_from_ids(const std::string& ids) {
  if (ids == "-") return 0;
  OpenPoints set = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = ids.find(',', at);
    const std::string id = ids.substr(at, end - at);
    std::size_t p = 0;
    while (p < kOpenPoints && id != open_point_id(static_cast<OpenPoint>(p))) ++p;
    // One unknown name rejects the whole list. A name given twice merely sets its bit again.
    if (p == kOpenPoints) return std::nullopt;
    set |= 1u << p;
    if (end == std::string::npos) return set;
    at = end + 1;
  }
}

std::vector<PointChoice> choices_of(const SolutionRun& run) {
  Choices all;
  for (const Choices& c : run.choices) all += c;
  std::vector<PointChoice> choices;
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    // Points on which no case showed a choice are left out. Counts of 3 ours and 0 other give
    // "ours", 2 and 1 give "both".
    if (all.ours[p] + all.other[p] == 0) continue;
    choices.push_back({static_cast<OpenPoint>(p), all.other[p] == 0  ? "ours"
                                                  : all.ours[p] == 0 ? "other"
                                                                     : "both"});
  }
  return choices;
}

const char* solution_verdict_id(const SolutionRun& run) {
  if (!run.cannot_run.empty()) return "cannot_run";
  // Call after judging: without verdicts the loop finds no failure.
  for (const Verdict& v : run.verdicts) {
    if (!v.passed) return "failed";
  }
  return "passed";
}

std::string valid_utf8(std::string_view text) {
  std::string valid;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length =
        static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8_length(text, i);
    // An invalid byte becomes U+FFFD and only that byte is skipped, so a valid sequence right
    // after it survives. The bytes 61 ff 62 become a, U+FFFD, b.
    valid += length == 0 ? std::string_view("\xef\xbf\xbd") : text.substr(i, length);
    i += length == 0 ? 1 : length;
  }
  return valid;
}

}  // namespace factor::check
