// The JSON writer: a plain string builder, fields always in the same order
// and always present (null where a value does not apply), so that the
// documented schema is what every document has.
#include "report_json.hpp"

#include <cstdio>

#include "calibration.hpp"
#include "number_text.hpp"
#include "solution_report.hpp"
#include "utf8.hpp"

namespace factor::check {
namespace {

constexpr std::size_t kShownError = 200;  // bytes of a differing standard error

// Takes a signed 64-bit value, so the callers cast sizes and counts to it explicitly.
std::string integer(long long value) { return std::to_string(value); }

const char* boolean(bool value) { return value ? "true" : "false"; }

std::string status_json(const Outcome& o) {
  // An exit status means something only when the program ended by itself. After a timeout, a
  // signal, a failed start, a stop or a lost helper the field is null, so that a leftover 0 in
  // o.status is not read as success.
  const bool exited = !o.timed_out && o.signal == 0 && o.exec_error == 0 &&
                      o.stop == RunStop::none && !o.helper_lost;
  return exited ? integer(o.status) : "null";
}

// Why the run was ended before it ended by itself, or null.
std::string stopped_json(const Outcome& o) {
  const std::string name = stopped_name(o);
  // The name goes between the quotes without escaping, so stopped_name may return only plain
  // words.
  return name == "none" ? "null" : "\"" + name + "\"";
}

// The first difference of a failing case, or null.
std::string difference_json(const Outcome& want, const Outcome& got, const Verdict& v) {
  // Null as a whole when there is nothing to compare. For a case that failed, the object has all
  // three fields, each null unless that part differs.
  if (v.passed || v.kind == FailureKind::not_run) return "null";
  std::string text = "{\"stdout\": ";
  if (v.output_differs) {
    text += '[';
    const char* separator = "";
    // An array with one string for each line of the description. The separator starts out empty
    // and becomes a comma after the first line, so no comma leads or trails.
    for (const std::string& line : describe_difference(want.out, got.out)) {
      text += separator + json_string(line);
      separator = ", ";
    }
    text += ']';
  } else {
    text += "null";
  }
  text += ", \"stderr\": ";
  if (v.error_differs) {
    // The limit counts the bytes the run wrote, and the cut comes before visible, so it cannot
    // split what visible writes for one byte. It may split a character of several bytes;
    // json_string then still gives valid UTF-8. The expected text is not cut.
    const std::string shown = got.err.size() > kShownError
                                  ? visible(got.err.substr(0, kShownError)) + "..."
                                  : visible(got.err);
    text += "{\"expected\": " + json_string(visible(want.err)) +
            ", \"actual\": " + json_string(shown) + "}";
  } else {
    text += "null";
  }
  text += ", \"status\": ";
  // The expected status is written directly, the actual one through status_json: a run killed by a
  // signal gives "actual": null beside the expected number.
  text += v.status_differs
              ? "{\"expected\": " + integer(want.status) + ", \"actual\": " + status_json(got) + "}"
              : std::string("null");
  return text + "}";
}

// The names of the points in set as a JSON array.
std::string points_json(OpenPoints set) {
  std::string text = "[";
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    // Bit p of the set stands for open point p: a set of 5 (binary 101) lists points 0 and 2, in
    // that order.
    if ((set & (1u << p)) == 0) continue;
    // The text is longer than its opening bracket only once a name is in it, so this puts a comma
    // before every name but the first. The same test serves the object in case_choices_json.
    if (text.size() > 1) text += ", ";
    text += json_string(open_point_id(static_cast<OpenPoint>(p)));
  }
  return text + "]";
}

// A case's answers on its open points: how many lines (or, for an
// invalid-input result, cases) gave ours and how many the other answer.
std::string case_choices_json(const Choices& c) {
  std::string text = "{";
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    // A point that the case never put to the solution is left out rather than given as 0 and 0, so
    // a case without open points gives {}.
    if (c.ours[p] + c.other[p] == 0) continue;
    if (text.size() > 1) text += ", ";
    text += json_string(open_point_id(static_cast<OpenPoint>(p))) +
            ": {\"ours\": " + integer(static_cast<long long>(c.ours[p])) +
            ", \"other\": " + integer(static_cast<long long>(c.other[p])) + "}";
  }
  return text + "}";
}

std::string case_json(const Grading& grading, const SolutionRun& run, std::size_t i) {
  const CheckCase& c = grading.cases[i];
  // Cases, outcomes, verdicts and choices are parallel lists: index i must be the same case in
  // each of them, and valid in each.
  const Outcome& want = expected_of(grading, run, i);
  const Outcome& got = run.outcomes[i];
  const Verdict& v = run.verdicts[i];
  // Counted from 1, as in the case anchors of the web page, so that number 3 here is case-3 there.
  std::string text = "{\"number\": " + integer(static_cast<long long>(i) + 1);
  text += ", \"name\": " + json_string(c.name);
  text += ", \"kind\": " + json_string(case_kind_id(c.kind));
  // Edge cases are not made from a seed, so theirs is null and not a number that would suggest
  // they could be made again from it.
  text += ", \"seed\": " + (c.kind == CaseKind::edge ? "null" : integer(c.seed));
  // The union of the points marked on the case itself and those recorded with its accepted
  // answers; a point in both is listed once.
  text += ", \"open_points\": " + points_json(c.open_points | grading.accepted[i].points);
  text += ", \"choices\": " + case_choices_json(run.choices[i]);
  text += ", \"verdict\": " + json_string(verdict_id(v));
  const bool timed = i < grading.timings.size();
  text += ", \"time_limit_seconds\": " + number_text(grading.timings[i].cpu_limit);
  text +=
      ", \"wall_limit_seconds\": " + (timed ? number_text(grading.timings[i].wall_limit) : "null");
  // The limits this solution ran under: its language's time factor applied.
  const double applied = grading.timings[i].cpu_limit * run.time_factor;
  text += ", \"applied_time_limit_seconds\": " + number_text(applied);
  text += ", \"applied_wall_limit_seconds\": " + number_text(wall_limit_for(applied));
  text += ", \"straightforward_cpu_seconds\": " +
          (timed ? number_text(grading.timings[i].straightforward_seconds) : "null");
  text += ", \"cpu_seconds\": " + number_text(got.cpu_seconds);
  text += ", \"wall_seconds\": " + number_text(got.wall_seconds);
  text += ", \"reference_cpu_seconds\": " + number_text(want.cpu_seconds);
  text += ", \"peak_memory_kib\": " + integer(static_cast<long long>(got.max_rss_kb));
  text += ", \"reference_peak_memory_kib\": " + integer(static_cast<long long>(want.max_rss_kb));
  text += ", \"status\": " + status_json(got);
  text += ", \"signal\": " + (got.signal != 0 ? integer(got.signal) : "null");
  text += std::string(", \"timed_out\": ") + boolean(got.timed_out);
  text += std::string(", \"output_capped\": ") + boolean(got.output_capped);
  text += ", \"stopped\": " + stopped_json(got);
  text += ", \"output_dropped_bytes\": " + integer(static_cast<long long>(got.out_dropped) +
                                                   static_cast<long long>(got.err_dropped));
  text += ", \"difference\": " + difference_json(want, got, v);
  return text + "}";
}

std::string by_kind_json(const Tally& t) {
  std::string text = "{";
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    // Every kind is listed, also one with no cases, which has 0 and 0, so a reader can look up
    // each key without testing for it.
    text += std::string(k == 0 ? "" : ", ") + json_string(case_kind_id(static_cast<CaseKind>(k))) +
            ": {\"passed\": " + integer(static_cast<long long>(t.passed[k])) +
            ", \"failed\": " + integer(static_cast<long long>(t.failed[k])) + "}";
  }
  return text + "}";
}

std::string solution_json(const Grading& grading, const SolutionRun& run) {
  const Tally& t = summary_of(run).tally;
  std::string text = "    {\"name\": " + json_string(run.solution.name) +
                     ", \"id\": " + json_string(run.solution.id) + ",\n     \"command\": [";
  for (std::size_t i = 0; i < run.solution.command.size(); ++i)
    text += (i == 0 ? "" : ", ") + json_string(run.solution.command[i]);
  text += "],\n     \"verdict\": " + json_string(solution_verdict_id(summary_of(run).verdict));
  text += ", \"error\": " + (run.cannot_run.empty() ? "null" : json_string(run.cannot_run));
  text += std::string(", \"kept\": ") + boolean(run.kept);
  text += ",\n     \"language\": " + (run.language.empty() ? "null" : json_string(run.language));
  text += ", \"time_factor\": " + number_text(run.time_factor);
  // Null says that nothing was built; an empty string says that a build ran and had no messages.
  text +=
      ", \"build_messages\": " + (run.language.empty() ? "null" : json_string(run.build_messages));
  const std::string feedback = feedback_path(grading, run);
  text += ", \"feedback_file\": " + (feedback.empty() ? "null" : json_string(feedback));
  text += ",\n     \"passed\": " + integer(static_cast<long long>(t.all_passed()));
  text += ", \"failed\": " + integer(static_cast<long long>(t.all_failed()));
  text += ", \"by_kind\": " + by_kind_json(t);
  // The case's name, where the cases list below also has its number. Null when no case failed.
  text += ",\n     \"first_failure\": " +
          (t.first_failure ? json_string(grading.cases[*t.first_failure].name) : "null");
  text += ", \"large_cpu_seconds\": " + number_text(t.large_seconds);
  text += ", \"reference_large_cpu_seconds\": " + number_text(t.reference_large_seconds);
  text +=
      ", \"straightforward_large_cpu_seconds\": " + number_text(t.straightforward_large_seconds);
  text += ", \"peak_memory_kib\": " + integer(static_cast<long long>(t.peak_kb));
  const Score& score = summary_of(run).score;
  // Written without quotes, so points_text must go on returning a plain JSON number: no unit, and
  // a point for the decimals.
  text += ", \"score\": " + points_text(score.hundredths);
  text += ", \"max_score\": " + points_text(score.max_hundredths);
  text += ",\n     \"choices\": {";
  const char* separator = "";
  for (const PointChoice& c : summary_of(run).choices) {
    // Unlike the counts given for a single case, this is one word for each point over the whole
    // run.
    text +=
        separator + json_string(open_point_id(c.point)) + ": " + json_string(choice_id(c.choice));
    separator = ", ";
  }
  text += "},\n     \"cases\": [";
  // Goes by the verdicts there are, not by the number of cases, so a solution without verdicts
  // gets an empty array and case_json is never asked for a case it has no results on.
  for (std::size_t i = 0; i < run.verdicts.size(); ++i)
    text += std::string(i == 0 ? "\n      " : ",\n      ") + case_json(grading, run, i);
  return text + "]}";
}

}  // namespace

std::string json_string(std::string_view raw) {
  // Invalid bytes are replaced before anything else, since the loop below finds where each
  // character ends from its bytes and needs them well formed.
  const std::string text = valid_utf8(raw);
  std::string quoted = "\"";
  // Invariant: quoted holds text[0, i) escaped, and i starts a sequence.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8_length(text, i);
    // Room for the longest escape, a surrogate pair: two times six characters and the closing zero
    // make 13 bytes.
    char escape[16];
    if (byte == '"' || byte == '\\') {
      escape[0] = '\\', escape[1] = static_cast<char>(byte), escape[2] = '\0';
    } else if (byte == '\n' || byte == '\t') {
      escape[0] = '\\', escape[1] = byte == '\n' ? 'n' : 't', escape[2] = '\0';
    } else if (byte < 0x20 || byte == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    } else if (const unsigned code = length > 1 ? code_point(text, i, length) : 0; unseen(code)) {
      // Shown, not obeyed, by a terminal that a file is printed on; the same code point.
      if (code > 0xffff) {
        std::snprintf(escape, sizeof escape, "\\u%04x\\u%04x", 0xd800 + ((code - 0x10000) >> 10),
                      0xdc00 + ((code - 0x10000) & 0x3ff));
      } else {
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
      }
    } else {
      // Copied as it is. Plain ASCII arrives here with code 0, not its real code point, so
      // unseen(0) must stay false, or every letter would be escaped.
      quoted += text.substr(i, length);
      i += length;
      continue;
    }
    quoted += escape;
    i += length;
  }
  return quoted + '"';
}

std::string json_report(const Grading& grading) {
  // The version tells a reader which fields to expect, so a change to the fields below belongs
  // together with a change of kJsonFormatVersion.
  std::string text = "{\"format\": \"factorcheck-results\", \"format_version\": " +
                     integer(static_cast<long long>(kJsonFormatVersion)) + ",\n";
  text += " \"program\": " + json_string(target_name(grading.settings.target));
  text += ", \"seed\": " + integer(static_cast<long long>(grading.base_seed));
  text += std::string(", \"sandbox\": ") + (grading.settings.sandbox ? "true" : "false");
  text += ", \"sandbox_cpu_seconds\": " + number_text(grading.sandbox_seconds);
  // Null when no folder of cases was given, so that an empty path never stands for that.
  text += ", \"cases_from\": " +
          (grading.settings.cases_dir.empty() ? "null" : json_string(grading.settings.cases_dir));
  text += ", \"case_count\": " + integer(static_cast<long long>(grading.cases.size()));
  text += ", \"time_limit_seconds\": " + number_text(grading.settings.time_limit);
  text += ", \"multiple\": " + number_text(grading.settings.multiple);
  text += ", \"calibration\": " + json_string(grading.calibration);
  text += ", \"memory_limit_mib\": " + integer(static_cast<long long>(grading.settings.memory_mib));
  text += ", \"process_limit\": " + integer(static_cast<long long>(grading.settings.processes));
  text += std::string(", \"strict\": ") + boolean(grading.settings.strict);
  text += ", \"weights\": {";
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    // The same kind ids as in by_kind and in each case's kind, so a reader can join weights and
    // passes by key.
    text += std::string(k == 0 ? "" : ", ") + json_string(case_kind_id(static_cast<CaseKind>(k))) +
            ": " + integer(grading.settings.weights.of[k]);
  }
  text += "}";
  text += ",\n \"solutions\": [";
  // The separator goes before each solution, so an empty grading still closes as a valid empty
  // array.
  for (std::size_t s = 0; s < grading.runs.size(); ++s)
    text += std::string(s == 0 ? "\n" : ",\n") + solution_json(grading, grading.runs[s]);
  return text + "]}\n";
}

}  // namespace factor::check
