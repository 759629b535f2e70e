// The CSV writer: one row per solution, its columns in kCsvHeader's order.
#include "report_csv.hpp"

#include <array>
#include <vector>

#include "solution_report.hpp"
#include "terminal_text.hpp"
#include "utf8.hpp"

namespace factor::check {
namespace {

const char* const kCsvHeader[] = {
    "solution",        "name",         "verdict",      "score",
    "max_score",       "edge_passed",  "edge_cases",   "generated_passed",
    "generated_cases", "large_passed", "large_cases",  "first_failing_case",
    "first_failure",   "kept",         "feedback_file"};

std::string csv_row(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    row += csv_field(fields[i]);
  }
  row += "\r\n";
  return row;
}

// The row of one solution, by its id and then its name as given (cleaned
// for a terminal, where a CSV file is often looked at): a
// solution that could not run passes nothing and names no failing case
// (its verdict says why).
std::vector<std::string> solution_fields(const Grading& grading, const SolutionRun& run) {
  const Score& score = summary_of(run).score;
  std::vector<std::string> fields = {run.solution.id, csv_text(terminal_text(run.solution.name)),
                                     solution_verdict_id(summary_of(run).verdict),
                                     points_text(score.hundredths),
                                     points_text(score.max_hundredths)};
  std::array<std::size_t, kCaseKinds> cases{};
  for (const CheckCase& c : grading.cases) ++cases[static_cast<std::size_t>(c.kind)];
  const Tally t = run.cannot_run.empty() ? summary_of(run).tally : Tally{};
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    fields.push_back(std::to_string(t.passed[k]));
    fields.push_back(std::to_string(cases[k]));
  }
  if (t.first_failure) {
    fields.push_back(csv_text(grading.cases[*t.first_failure].name));
    fields.push_back(verdict_id(run.verdicts[*t.first_failure]));
  } else {
    fields.insert(fields.end(), {"", ""});
  }
  fields.emplace_back(run.kept ? "yes" : "no");
  fields.push_back(feedback_path(grading, run));
  return fields;
}

}  // namespace

std::string csv_text(std::string_view text) {
  const bool formula =
      !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
  std::string field = formula ? "'" : "";
  field += text;
  return field;
}

std::string csv_field(std::string_view raw) {
  std::string text = valid_utf8(raw);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

std::string csv_report(const Grading& grading) {
  std::string text = csv_row({std::begin(kCsvHeader), std::end(kCsvHeader)});
  for (const SolutionRun& run : grading.runs) text += csv_row(solution_fields(grading, run));
  return text;
}

}  // namespace factor::check
