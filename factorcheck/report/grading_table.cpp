// The grading table: fixed columns of short cells, sized to their widest
// cell, with the id column taking what room is left of the 100 (a longer
// id stands on a line of its own above its cells); every text that may be
// long goes on a line below its row, wrapped, a solution's own texts
// cleaned for the terminal first (terminal_text), so that no name can end a
// line or move the cursor.
#include "grading_table.hpp"

#include <algorithm>
#include <utility>

#include "check_report.hpp"
#include "number_text.hpp"
#include "shell_words.hpp"
#include "terminal_text.hpp"
#include "text_wrap.hpp"

namespace factor::check {
namespace {

constexpr std::size_t kGap = 2;            // blanks between two columns
constexpr std::size_t kLeastIdColumn = 8;  // as wide as its heading, "solution"

// Where a solution chose the other allowed answer on an open point; empty
// where it never did.
std::string other_answers(const SolutionRun& run) {
  std::string choices;
  for (const PointChoice& p : summary_of(run).choices) {
    if (p.choice == Choice::ours) continue;
    choices += (choices.empty() ? "" : ", ") + std::string(open_point_id(p.point)) + ": " +
               (p.choice == Choice::both ? "both" : other_answer(p.point));
  }
  return choices;
}

std::string seconds_cell(double seconds) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f s", seconds);
  return figure;
}

// One solution: its id, the cells of its row after the id, and the texts
// of the lines below the row.
struct TableRow {
  std::string id;
  std::vector<std::string> cells;
  std::vector<std::string> below;
};

TableRow table_row(const Grading& grading, const SolutionRun& run) {
  TableRow row{run.solution.id, {}, {}};
  if (run.solution.id != base_id(run.solution))
    row.below.push_back("solution: " + terminal_text(run.solution.name));
  if (!run.cannot_run.empty()) {
    row.cells = {
        solution_verdict_name(summary_of(run).verdict), points_text(0), "-", "-", "-", "-", "-"};
    row.below.push_back(run.compile_error
                            ? "first error: " + terminal_text(first_error(run.cannot_run))
                            : "not started: " + terminal_text(run.cannot_run));
    return row;
  }
  const Tally& t = summary_of(run).tally;
  row.cells.push_back(std::string(t.all_failed() == 0 ? "passed" : "failed") +
                      (run.kept ? " (kept)" : ""));
  row.cells.push_back(points_text(summary_of(run).score.hundredths));
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    row.cells.push_back(std::to_string(t.passed[k]) + "/" +
                        std::to_string(t.passed[k] + t.failed[k]));
  }
  row.cells.push_back(t.large_run != 0 ? seconds_cell(t.large_seconds) : "-");
  row.cells.push_back(mebibytes(static_cast<double>(t.peak_kb)));
  if (t.first_failure) {
    const std::size_t i = *t.first_failure;
    row.below.push_back("first failing case " + std::to_string(i + 1) + " " +
                        grading.cases[i].name + ": " + failure_kind_name(run.verdicts[i].kind));
  }
  if (t.not_run != 0) {
    row.below.push_back("not run: " + std::to_string(t.not_run) + " cases, after failure " +
                        std::to_string(grading.settings.max_failures) + " (--max-failures)");
  }
  if (const std::string other = other_answers(run); !other.empty())
    row.below.push_back("other allowed answers: " + other);
  return row;
}

// cells after indent, each padded to its width but the last.
std::string cells_line(std::string indent, const std::vector<std::string>& cells,
                       const std::vector<std::size_t>& widths) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    indent += cells[i];
    if (i + 1 < cells.size()) indent += std::string(widths[i] - columns(cells[i]) + kGap, ' ');
  }
  return indent;
}

// The heading and the rows: the cells' columns as wide as their widest
// cell, the id column as wide as the widest id within the room left; a
// wider id stands on a line of its own above its cells.
void print_rows(std::FILE* out, const TableRow& heading, const std::vector<TableRow>& rows) {
  std::vector<const TableRow*> all = {&heading};
  for (const TableRow& row : rows) all.push_back(&row);
  std::vector<std::size_t> widths(heading.cells.size(), 0);
  for (const TableRow* row : all) {
    for (std::size_t i = 0; i < row->cells.size(); ++i)
      widths[i] = std::max(widths[i], columns(row->cells[i]));
  }
  std::size_t rest = 0;
  for (const std::size_t w : widths) rest += w + kGap;
  const std::size_t room =
      kTableWidth > rest + kLeastIdColumn ? kTableWidth - rest : kLeastIdColumn;
  std::size_t id_column = 0;  // the widest id that fits the room
  for (const TableRow* row : all) {
    if (columns(row->id) <= room) id_column = std::max(id_column, columns(row->id));
  }
  for (const TableRow* row : all) {
    std::string indent;
    if (columns(row->id) > id_column) {  // the id alone, its cells below
      print_lines(out, wrapped(row->id, "", ""));
      indent.assign(id_column + kGap, ' ');
    } else {
      indent = row->id + std::string(id_column - columns(row->id) + kGap, ' ');
    }
    std::fprintf(out, "%s\n", cells_line(indent, row->cells, widths).c_str());
    for (const std::string& text : row->below) print_lines(out, wrapped(text, "  ", "    "));
  }
}

void print_notes(std::FILE* out, const Grading& grading) {
  const CheckSettings& s = grading.settings;
  const auto kept = static_cast<std::size_t>(std::count_if(
      grading.runs.begin(), grading.runs.end(), [](const SolutionRun& run) { return run.kept; }));
  if (kept != 0) {
    print_lines(out, wrapped("(kept: " + std::to_string(kept) + " of " +
                                 counted(grading.runs.size(), "solution", "solutions") +
                                 ", not built or run again, the result from the cache, "
                                 "unchanged since)",
                             "  ", "   "));
  }
  const Weights& w = s.weights;
  const std::string score =
      "(score: of " +
      points_text(grading.runs.empty() ? 0 : summary_of(grading.runs[0]).score.max_hundredths) +
      " points; edge cases " + std::to_string(w.of[0]) + ", generated instances " +
      std::to_string(w.of[1]) + ", large instances " + std::to_string(w.of[2]) +
      ", each group's shared by the cases passed in it and rounded down to the hundredth)";
  print_lines(out, wrapped(score, "  ", "   "));
  const auto [straightforward, reference] = large_times(grading);
  char notes[600];
  std::snprintf(notes, sizeof notes,
                "(other allowed answers: where a solution gave the other answer that the "
                "assignment allows on an open point, %s; time: CPU time over the large "
                "instances, a killed run as its limit at least, where the straightforward "
                "method takes %s as timed here and ours %s, and a run may take %g times the "
                "straightforward method's time on its case; memory: the largest peak of a run)",
                s.strict ? "failed under --strict" : "no failure",
                seconds_cell(straightforward).c_str(), seconds_cell(reference).c_str(), s.multiple);
  print_lines(out, wrapped(notes, "  ", "   "));
  print_lines(out,
              wrapped("The straightforward method here: " + grading.calibration, "  ", "    "));
  const std::string again = "One solution in full: factorcheck --" +
                            (s.cases_dir.empty() ? "seed " + std::to_string(grading.base_seed)
                                                 : "cases " + shell_word(s.cases_dir)) +
                            grading.options + " " + target_name(s.target) + " SOLUTION";
  print_lines(out, wrapped(again, "", "    ", kTableWidth, Wrap::command));
}

}  // namespace

std::pair<double, double> large_times(const Grading& grading) {
  double straightforward = 0, reference = 0;
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    if (grading.cases[i].kind != CaseKind::large) continue;
    if (i < grading.timings.size()) straightforward += grading.timings[i].straightforward_seconds;
    reference += grading.expected[i].cpu_seconds;
  }
  return {straightforward, reference};
}

std::string first_error(const std::string& lines) {
  std::size_t at = lines.find("error");
  if (at == std::string::npos) at = lines.find_first_not_of(" \t\r\n");
  if (at == std::string::npos) return "";
  at = lines.rfind('\n', at) + 1;  // npos + 1 is 0
  return lines.substr(at, lines.find('\n', at) - at);
}

void print_grading_table(std::FILE* out, const Grading& grading) {
  const TableRow heading{
      "solution",
      {"verdict", "score", "edge", "generated", "large", "time (large)", "peak memory"},
      {}};
  std::vector<TableRow> rows;
  std::size_t passed = 0;
  for (const SolutionRun& run : grading.runs) {
    rows.push_back(table_row(grading, run));
    if (summary_of(run).verdict == SolutionVerdict::passed) ++passed;
  }
  const CheckSettings& s = grading.settings;
  const std::string title = "Grading " + counted(grading.runs.size(), "solution", "solutions") +
                            " on " + counted(grading.cases.size(), "case", "cases") + " of " +
                            target_name(s.target) + " (seed " + std::to_string(grading.base_seed) +
                            (s.cases_dir.empty() ? "" : ", from " + terminal_text(s.cases_dir)) +
                            ")" + (s.sandbox ? "" : ", without a sandbox (--no-sandbox)");
  print_lines(out, wrapped(title, "", "    "));
  print_rows(out, heading, rows);
  std::fprintf(out, "%zu of %s passed every case\n", passed,
               counted(grading.runs.size(), "solution", "solutions").c_str());
  print_notes(out, grading);
}

}  // namespace factor::check
