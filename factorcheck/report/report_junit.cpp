// The JUnit writer. A failure's text is the text report's block for the
// case, so that CI shows what a person reading the report sees.
#include "report_junit.hpp"

#include <cstdio>

#include "check_report.hpp"
#include "shell_words.hpp"
#include "terminal_text.hpp"
#include "test_set.hpp"
#include "utf8.hpp"

namespace factor::check {
namespace {

// Formats with six decimals, so 0.0125 becomes "0.012500"; snprintf cuts a text too long for the
// buffer instead of writing past it.
std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// The leading blank lets calls be chained straight after an element's name. The value is escaped
// here, so callers pass raw text; escaping it beforehand would turn & into &amp;amp;. The name is
// written as given and must already be a valid XML name.
std::string attribute(const char* name, std::string_view value) {
  return std::string(" ") + name + "=\"" + xml_text(value) + "\"";
}

// Counts take the same path as text: attribute("tests", 3) gives a blank and then tests="3".
std::string attribute(const char* name, std::size_t value) {
  return attribute(name, std::to_string(value));
}

// The text report's block for a failing case.
std::string failure_text(const Grading& grading, const SolutionRun& run, std::size_t i) {
  // This is the overload with two arguments, not a recursive call.
  return failure_text(case_result(grading, run, i), summary_info(grading, run));
}

// The failure's one line, for CI systems that show only that: its kind
// and what it is about: the limit a stopped run passed, where a wrong
// output departs, or the two exit statuses.
std::string failure_message(const Grading& grading, const SolutionRun& run, std::size_t i) {
  const Verdict& v = run.verdicts[i];
  std::string message = failure_kind_name(v.kind);
  const Outcome& want = expected_of(grading, run, i);
  const Outcome& got = run.outcomes[i];
  // Asked first, because a run that has such an end is described by it alone; its output and
  // status are then not compared.
  if (const RunEnd end = run_end(case_result(grading, run, i), summary_info(grading, run));
      !end.what.empty()) {
    return message + ": " + end.what;
  }
  if (v.kind == FailureKind::wrong_output) {
    // The string_view below points into this vector, which therefore has to live until the text is
    // appended to message.
    const std::vector<std::string> lines = describe_difference(want.out, got.out);
    if (!lines.empty()) {
      std::string_view first = lines[0];
      // Only the first line is used, so a colon that would introduce the following lines is
      // dropped.
      if (first.ends_with(':')) first.remove_suffix(1);
      message += ": ";
      message += first;
    }
  } else if (v.kind == FailureKind::wrong_status) {
    message +=
        ": expected " + std::to_string(want.status) + ", actual " + std::to_string(got.status);
  }
  // Any other kind, or a wrong output without a description, leaves just the kind's name.
  return message;
}

// Builds one solution's <testsuite>: the counts, the properties, then one <testcase> per case.
// When cannot_run is set, outcomes and verdicts are not indexed by case; otherwise both need an
// entry for each case of grading.
std::string suite(const Grading& grading, const SolutionRun& run) {
  const Tally& t = summary_of(run).tally;
  const bool started = run.cannot_run.empty();
  double time = 0;
  for (const Outcome& o : run.outcomes) time += o.cpu_seconds;
  // The tally counts cases not run among the failed ones, so they are taken out of failures and
  // appear as skipped: with 4 failed in the tally, 1 of them not run, the suite says failures 3
  // and skipped 1.
  std::string text =
      "  <testsuite" + attribute("name", run.solution.id) +
      attribute("tests", grading.cases.size()) + attribute("failures", t.all_failed() - t.not_run) +
      attribute("errors", started ? 0 : grading.cases.size()) + attribute("skipped", t.not_run) +
      attribute("time", seconds(time)) + ">\n    <properties>\n";
  const std::string command = shell_command(run.solution.command);
  for (const auto& [name, value] :
       {std::pair<const char*, std::string>{"program", target_name(grading.settings.target)},
        {"seed", std::to_string(grading.base_seed)},
        {"command", command},
        {"cases_from", terminal_text(grading.settings.cases_dir)},
        {"score", points_text(summary_of(run).score.hundredths)},
        {"max_score", points_text(summary_of(run).score.max_hundredths)},
        {"kept", run.kept ? "true" : ""},
        {"language", terminal_text(run.language)},
        {"time_factor", run.language.empty() ? "" : seconds(run.time_factor)}}) {
    // An empty value means that the property does not apply and is left out: kept when false, and
    // both language and time_factor when no language is set.
    if (!value.empty()) {
      text += "      <property" + attribute("name", name) + attribute("value", value) + "/>\n";
    }
  }
  text += "    </properties>\n";
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    const CheckCase& c = grading.cases[i];
    // The tag is left open here: each branch below closes it, with "/>" for a pass or with ">" and
    // a child element.
    text += "    <testcase" + attribute("classname", run.solution.id + "." + case_kind_id(c.kind)) +
            attribute("name", case_stem(i + 1, grading.cases.size(), c.name)) +
            attribute("time", seconds(started ? run.outcomes[i].cpu_seconds : 0));
    // Has to be the first branch, since the later ones read verdicts[i].
    if (!started) {
      const SolutionVerdict verdict = summary_of(run).verdict;
      const std::string why =
          run.compile_error ? terminal_lines(run.cannot_run) : terminal_text(run.cannot_run);
      text += "><error" + attribute("type", solution_verdict_id(verdict)) +
              attribute("message", std::string(solution_verdict_name(verdict)) + ": " + why) +
              "/></testcase>\n";
    } else if (run.verdicts[i].passed) {
      text += "/>\n";
    } else if (run.verdicts[i].kind == FailureKind::not_run) {
      text += "><skipped" +
              attribute("message",
                        "not run: after failure " + std::to_string(grading.settings.max_failures)) +
              "/></testcase>\n";
    } else {
      // attribute() escapes the message itself, while the element's body needs its own call of
      // xml_text.
      text += "><failure" + attribute("type", verdict_id(run.verdicts[i])) +
              attribute("message", failure_message(grading, run, i)) + ">" +
              xml_text(failure_text(grading, run, i)) + "</failure></testcase>\n";
    }
  }
  return text + "  </testsuite>\n";
}

}  // namespace

std::string xml_text(std::string_view raw) {
  // Repairing the UTF-8 first lets the loop work byte by byte: in valid UTF-8, the bytes of & < >
  // " never occur inside a longer sequence.
  const std::string text = valid_utf8(raw);
  std::string escaped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // in the test below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    // U+FFFE and U+FFFF: valid UTF-8 that XML 1.0 forbids, even as a
    // character reference.
    if (text.compare(i, 2, "\xef\xbf") == 0 && i + 2 < text.size() &&
        (text[i + 2] == '\xbe' || text[i + 2] == '\xbf')) {
      escaped += "\xef\xbf\xbd";
      // Together with the loop's ++i this passes all three bytes of the sequence.
      i += 2;
    } else if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '"') {
      escaped += "&quot;";
    } else if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f) {
      escaped += "\xef\xbf\xbd";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string junit_report(const Grading& grading) {
  std::size_t tests = 0, failures = 0, errors = 0;
  for (const SolutionRun& run : grading.runs) {
    tests += grading.cases.size();
    if (!run.cannot_run.empty()) {
      // Each case of a solution that could not start is an error: of two solutions with 5 cases,
      // one not started, tests is 10 and errors is 5.
      errors += grading.cases.size();
    } else {
      failures += summary_of(run).tally.all_failed();
    }
  }
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" +
      attribute("name", std::string("factorcheck ") + target_name(grading.settings.target)) +
      attribute("tests", tests) + attribute("failures", failures) + attribute("errors", errors) +
      ">\n";
  for (const SolutionRun& run : grading.runs) text += suite(grading, run);
  return text + "</testsuites>\n";
}

}  // namespace factor::check
