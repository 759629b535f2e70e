// The web page's writer: a string builder, section by section. Every text
// that does not come from the code's own constants goes through html_text.
#include "report_html.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "case_result.hpp"
#include "check_report.hpp"
#include "grading_table.hpp"
#include "html_assets.hpp"
#include "html_chart.hpp"
#include "html_text.hpp"
#include "sha256.hpp"

namespace factor::check {
namespace {

// The id goes in as it stands, so the places that write the anchor into an attribute pass it
// through html_text first. Links and their target both build it here and cannot drift apart.
std::string section_id(const SolutionRun& run) { return "sub-" + run.solution.id; }

// A failing case's anchor in its solution's section: after a '.', which
// no id holds, so that it is never another solution's section.
std::string case_anchor(const SolutionRun& run, std::size_t i) {
  // Cases count from 0 in the code and from 1 on the page: i = 2 for id "07" gives
  // "sub-07.case-3".
  return section_id(run) + ".case-" + std::to_string(i + 1);
}

// text cut after kCellPoints code points, with "..." where it was cut: a
// build's error line can be as long as a line of the student's source, and
// the class table is a summary (the section shows it whole).
constexpr std::size_t kCellPoints = 160;
std::string shortened(const std::string& text) {
  // A byte offset, while the limit counts code points: 100 letters of two bytes each end at 200
  // and are not cut.
  std::size_t at = 0;
  // Invariant: text[0, at) holds seen whole code points (with their
  // continuation bytes).
  for (std::size_t seen = 0; at < text.size(); ++at) {
    // A continuation byte has the form 10xxxxxx and fails the first test, so seen++ runs just for
    // bytes that start a code point. The loop stops at the start of code point 161: a text of
    // exactly 160 stays whole, and a cut never splits a character.
    if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && seen++ == kCellPoints) break;
  }
  return at < text.size() ? text.substr(0, at) + "..." : text;
}

// text goes in as HTML, so the caller escapes it first; sort is escaped here. An empty sort leaves
// data-sort out altogether, so a cell that needs a key of its own must pass one.
std::string cell(const std::string& text, const std::string& sort = "", bool number = false) {
  return std::string("<td") + (number ? " class=\"number\"" : "") +
         (sort.empty() ? "" : " data-sort=\"" + html_text(sort) + "\"") + ">" + text + "</td>";
}

std::string badge(SolutionVerdict v) {
  return std::string("<span class=\"verdict ") + solution_verdict_id(v) + "\">" +
         solution_verdict_name(v) + "</span>";
}

std::string title_of(const Grading& grading) {
  const CheckSettings& s = grading.settings;
  // Plain text, not HTML: cases_dir can hold any character, and both users (the page's title and
  // its heading) escape the whole line. Escaping here as well would show entities to the reader.
  return std::to_string(grading.runs.size()) +
         (grading.runs.size() == 1 ? " solution" : " solutions") + " on " +
         std::to_string(grading.cases.size()) + " cases of " + target_name(s.target) + " (seed " +
         std::to_string(grading.base_seed) + (s.cases_dir.empty() ? "" : ", from " + s.cases_dir) +
         ")";
}

std::string head(const Grading& grading) {
  // The policy stands before the style and the script because a policy in a meta element governs
  // only what follows it. Nothing may be added between the style tags and kPageStyle, not even a
  // line feed, since html_policy hashes exactly that text.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
         html_policy() +
         "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>factorcheck: " +
         html_text(title_of(grading)) + "</title>\n<style>" + std::string(kPageStyle) +
         "</style>\n</head>\n";
}

// The head cells of the class table: a sort key each, "number" for figures.
std::string table_head() {
  // How a column sorts and stands: by text, by figures set right, or by
  // a figure in data-sort under a text set left (the first failing case).
  enum class Kind { text, figures, position };
  struct Column {
    const char* key;
    const char* text;
    Kind kind;
  };
  // The order is that of the cells table_row appends, ten in each row. A new column needs a cell
  // there, in the row of a solution that could not run too, and new colspans in table_foot.
  const Column columns[] = {
      {"id", "solution", Kind::text},           {"verdict", "verdict", Kind::text},
      {"language", "language", Kind::text},     {"score", "score", Kind::figures},
      {"edge", "edge", Kind::figures},          {"generated", "generated", Kind::figures},
      {"large", "large", Kind::figures},        {"time", "time (large)", Kind::figures},
      {"memory", "peak memory", Kind::figures}, {"first", "first failing case", Kind::position}};
  std::string text = "<thead><tr>";
  for (const Column& c : columns) {
    text += std::string("<th data-key=\"") + c.key + "\"" +
            (c.kind == Kind::text      ? ""
             : c.kind == Kind::figures ? " data-type=\"number\" class=\"number\""
                                       : " data-type=\"number\"") +
            " scope=\"col\">" + c.text + "</th>";
  }
  return text + "</tr></thead>\n";
}

std::string figure(double value, const char* format) {
  char text[32];
  // snprintf cuts what does not fit in the 32 bytes and still ends it with a zero, so a huge value
  // is shortened and never overruns text.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The first failing case of run, linked to its failure in the section.
std::string first_failure_cell(const Grading& grading, const SolutionRun& run, const Tally& t,
                               unsigned shown) {
  // With N cases the key is N + 1, so a solution without a failure sorts behind one whose last
  // case fails, which has key N.
  if (!t.first_failure)
    return cell("", std::to_string(grading.cases.size() + 1));  // after every case
  const std::size_t i = *t.first_failure;
  const std::string text = std::to_string(i + 1) + " " + grading.cases[i].name + ": " +
                           failure_kind_name(run.verdicts[i].kind);
  // failures writes an anchor for the first failing cases up to shown, so the very first has one
  // unless shown is 0. Then the link goes to the section, which is there for every solution.
  const std::string target = shown != 0 ? case_anchor(run, i) : section_id(run);
  return cell("<a href=\"#" + html_text(target) + "\">" + html_text(text) + "</a>",
              std::to_string(i + 1));
}

// A submission's language and, when it is not 1, the factor on its time
// limits ("Python x3"); "-" for a command.
std::string language_cell(const SolutionRun& run) {
  if (run.language.empty()) return cell("-", "");
  // %g drops needless zeros: a factor of 3.0 shows as "3" and 1.5 as "1.5". The sort key leaves
  // the factor out, so rows of one language stay together whatever their factor.
  const std::string text =
      run.language + (run.time_factor != 1 ? " \u00d7" + figure(run.time_factor, "%g") : "");
  return cell(html_text(text), html_text(run.language));
}

std::string table_row(const Grading& grading, const SolutionRun& run, unsigned shown) {
  const SolutionVerdict v = summary_of(run).verdict;
  // Escaped once for its uses below as an attribute and as text. The link's target is built from
  // the raw id and escaped by itself, so nothing is escaped twice.
  const std::string id = html_text(run.solution.id);
  // The name as given (a bulk download's folder) is searched by the filter.
  std::string text = "<tr id=\"row-" + id + "\" data-verdict=\"" + solution_verdict_id(v) +
                     "\" data-name=\"" + html_text(run.solution.name) + "\"><td><a href=\"#" +
                     html_text(section_id(run)) + "\">" + id + "</a>" +
                     (run.kept ? " <span class=\"muted\">(kept)</span>" : "") + "</td>" +
                     cell(badge(v), solution_verdict_id(v)) + language_cell(run);
  const Score& score = summary_of(run).score;
  text += cell(points_text(score.hundredths), points_text(score.hundredths), true);
  if (!run.cannot_run.empty()) {
    // Five cells for the three groups, the time and the memory, so that the row keeps its ten
    // columns. The key -1 sorts below every real figure, 0 included.
    for (int k = 0; k < 5; ++k) text += cell("-", "-1", true);
    const std::string why =
        shortened(run.compile_error ? first_error(run.cannot_run) : run.cannot_run);
    // Key 0 puts these rows ahead of a failure in case 1, whose key is 1. The link goes to the
    // section, which holds the whole message.
    return text +
           cell("<a href=\"#" + html_text(section_id(run)) + "\">" + html_text(why) + "</a>", "0") +
           "</tr>\n";
  }
  const Tally& t = summary_of(run).tally;
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    // The second figure counts the cases that were judged, not all of the group: 8 passed, 2
    // failed and 5 not run give 8/10. The key is the passes alone.
    text += cell(std::to_string(t.passed[k]) + "/" + std::to_string(t.passed[k] + t.failed[k]),
                 std::to_string(t.passed[k]), true);
  }
  // Shown to two decimals but sorted by six: 1.231 and 1.234 both read "1.23 s" and still sort
  // apart. Without a large case run there is no time to show, and a zero would look like the
  // fastest solution.
  text += t.large_run != 0
              ? cell(figure(t.large_seconds, "%.2f s"), figure(t.large_seconds, "%.6f"), true)
              : cell("-", "-1", true);
  text +=
      cell(html_text(mebibytes(static_cast<double>(t.peak_kb))), std::to_string(t.peak_kb), true);
  return text + first_failure_cell(grading, run, t, shown) + "</tr>\n";
}

// The straightforward method's and our time over the large instances, in
// the table's foot under the solutions' times (of every large instance,
// whichever solution ran first).
std::string table_foot(const Grading& grading) {
  const auto [straightforward, ours] = large_times(grading);
  std::string text = "<tfoot>";
  for (const auto& [what, seconds] :
       {std::pair{"the straightforward method", straightforward}, std::pair{"ours", ours}}) {
    // Seven columns stand before the time and two after it (7 + 1 + 2 = 10), which sets the figure
    // under the solutions' times.
    text += std::string("<tr><td colspan=\"7\">") + what + "</td><td class=\"number\">" +
            figure(seconds, "%.2f s") + "</td><td colspan=\"2\"></td></tr>";
  }
  return text + "</tfoot>\n";
}

std::string controls() {
  // The block is marked hidden, so a browser that runs no script never shows controls that would
  // do nothing. The option values must be the ids that table_row writes to data-verdict; a new
  // verdict needs an option here.
  return "<div id=\"controls\" hidden><label>Filter <input id=\"filter\" type=\"search\" "
         "placeholder=\"id, case, text\"></label><label>Verdict <select id=\"verdict\">"
         "<option value=\"\">all</option><option value=\"passed\">passed</option>"
         "<option value=\"failed\">failed</option><option value=\"cannot_run\">cannot run"
         "</option><option value=\"compile_error\">compile error</option></select></label>"
         "<span id=\"shown\" class=\"muted\"></span></div>\n";
}

std::string class_table(const Grading& grading, unsigned shown) {
  std::string text = controls() + "<table id=\"class\">\n" + table_head() + "<tbody>\n";
  for (const SolutionRun& run : grading.runs) text += table_row(grading, run, shown);
  text += "</tbody>\n" + table_foot(grading) + "</table>\n";
  const Weights& w = grading.settings.weights;
  // Taken from the first solution and stated for the whole class, so the note holds only while all
  // solutions share one maximum. The test for an empty list keeps runs[0] from being read when
  // there is none.
  const std::string max_score =
      points_text(grading.runs.empty() ? 0 : summary_of(grading.runs[0]).score.max_hundredths);
  text += "<p class=\"note\">Score: of " + max_score + " points; edge cases " +
          std::to_string(w.of[0]) + ", generated instances " + std::to_string(w.of[1]) +
          ", large instances " + std::to_string(w.of[2]) +
          ", each group's shared by the cases passed in it. Time: CPU time over the large "
          "instances, a killed run counted as its limit at least; a run may take " +
          figure(grading.settings.multiple, "%g") +
          " times the straightforward method's time on its case. Peak memory: the largest "
          "peak resident size of a run.</p>\n";
  return text;
}

// Each line of text in a <pre>, escaped; a line feed after the tag where
// text starts with an empty line, since a browser drops the first one.
std::string preformatted(const std::string& text, const std::string& attributes = "") {
  // One line feed at the end is dropped, since it would show as an empty last line; further ones
  // are the text's own and stay. The attributes are written as given, so the caller escapes their
  // values.
  std::string body = text;
  if (!body.empty() && body.back() == '\n') body.pop_back();
  return "<pre" + attributes + ">" + (body.starts_with('\n') ? "\n" : "") + html_text(body) +
         "</pre>\n";
}

// The failing cases in full as the text report gives them (at most shown),
// then what was left out.
std::string failures(const Grading& grading, const SolutionRun& run, unsigned shown) {
  const RunSummaryInfo info = summary_info(grading, run);
  std::string blocks;
  std::size_t count = 0;
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    const Verdict& v = run.verdicts[i];
    // The order of the tests matters: count++ is reached only by a case that ran and failed, and
    // it goes on counting past shown. With shown 3 and 5 failures, three blocks are written, count
    // ends at 5 and the note below says 2 more.
    if (v.passed || v.kind == FailureKind::not_run || count++ >= shown) continue;
    // The id is the target of the link that first_failure_cell makes, so both must go on using
    // case_anchor.
    blocks += preformatted(failure_text(case_result(grading, run, i), info),
                           " class=\"failure\" id=\"" + html_text(case_anchor(run, i)) + "\"");
  }
  std::string text = "<h3>Failing cases: " + std::to_string(count) +
                     (count > shown ? ", the first " + std::to_string(shown) + " in full" : "") +
                     "</h3>\n" + blocks;
  if (count > shown) {
    text += "<p class=\"muted\">... and " + std::to_string(count - shown) +
            " more failing cases (--show N shows more)</p>\n";
  }
  if (const std::size_t left = summary_of(run).tally.not_run; left != 0) {
    text += "<p class=\"muted\">" + std::to_string(left) +
            " cases not run: they come after failure " +
            std::to_string(grading.settings.max_failures) + " (--max-failures)</p>\n";
  }
  // Without a failing case the text built above is dropped whole, the note on cases not run
  // included.
  return count == 0 ? "<h3>Failing cases: none</h3>\n" : text;
}

// The answers that run gave on each open point it reached.
std::string choices(const SolutionRun& run) {
  const std::vector<PointChoice>& all = summary_of(run).choices;
  if (all.empty()) return "";
  std::string text =
      "<h3>Choices on open points</h3>\n<table class=\"choices\"><thead><tr><th scope=\"col\">"
      "open point</th><th scope=\"col\">its answer</th><th scope=\"col\">ours</th></tr></thead>"
      "<tbody>\n";
  for (const PointChoice& c : all) {
    const std::string ours = our_answer(c.point);
    // A solution can answer the same point in both ways, on different lines or cases; then neither
    // answer is named and the cell says "both".
    const std::string answer = c.choice == Choice::ours    ? ours + ", as ours"
                               : c.choice == Choice::other ? std::string(other_answer(c.point))
                                                           : "both";
    text += "<tr><td>" + html_text(open_point_name(c.point)) + "</td><td>" + html_text(answer) +
            "</td><td>" + html_text(ours) + "</td></tr>\n";
  }
  return text + "</tbody></table>\n";
}

std::string chart(const Grading& grading, const SolutionRun& run) {
  std::vector<ChartRow> rows;
  for (std::size_t i = 0; i < grading.cases.size() && i < run.outcomes.size(); ++i) {
    // The kind tells something only when the case did not pass, so passed is asked first. Cases
    // not run have no time to draw and are left out.
    const bool reached = run.verdicts[i].passed || run.verdicts[i].kind != FailureKind::not_run;
    if (grading.cases[i].kind != CaseKind::large || !reached) continue;
    const CaseResult r = case_result(grading, run, i);
    const bool killed = r.actual.timed_out;
    // A run that failed for a reason other than time may have a short bar just because it broke
    // off, so its row says so. Timeouts are left out: their bar already tells the story.
    const bool early = !r.verdict.passed && !killed && r.verdict.kind != FailureKind::timeout;
    // The values go in by position, so their order must follow ChartRow's fields. A killed run is
    // drawn at its limit at least: with 9.8 s measured under a limit of 10 s the bar is 10 s, as
    // the run had not finished by then.
    rows.push_back(
        {grading.cases[i].name,
         killed ? std::max(r.actual.cpu_seconds, r.timing.cpu_limit) : r.actual.cpu_seconds, killed,
         r.timing.straightforward_seconds, r.expected.cpu_seconds,
         early ? "ended early: " + std::string(failure_kind_name(r.verdict.kind)) : ""});
  }
  if (rows.empty()) return "";
  return "<h3>CPU time on the large instances</h3>\n" + times_chart(rows) + "\n";
}

// What a submission built from sources is, and how its build went.
std::string build_facts(const SolutionRun& run) {
  // The pair returned belongs inside the list that section has open. A solution given as a command
  // has no language, and the list goes on without it.
  if (run.language.empty()) return "";
  return "<dt>language</dt><dd>" + html_text(run.language) + ", time limits times " +
         figure(run.time_factor, "%g") + "</dd>\n";
}

std::string section(const Grading& grading, const SolutionRun& run, unsigned shown) {
  const SolutionVerdict v = summary_of(run).verdict;
  const Score& score = summary_of(run).score;
  std::string text = "<section class=\"submission\" id=\"" + html_text(section_id(run)) +
                     "\">\n<h2><span>" + html_text(run.solution.id) + "</span>" + badge(v) +
                     "<span class=\"muted\">" + points_text(score.hundredths) + " of " +
                     points_text(score.max_hundredths) + " points</span></h2>\n";
  // The list stays open over build_facts and the count of cases passed, and is closed after both,
  // whichever way the solution ended.
  text += "<dl class=\"facts\"><dt>solution</dt><dd><code>" + html_text(run.solution.name) +
          "</code></dd>\n" + build_facts(run);
  if (run.cannot_run.empty()) {
    const Tally& t = summary_of(run).tally;
    text += "<dt>cases passed</dt><dd>" + std::to_string(t.all_passed()) + " of " +
            std::to_string(grading.cases.size()) + "</dd>\n";
  }
  text += "</dl>\n";
  // Only the last branch reads the verdicts and outcomes of single cases. The first two show the
  // stored message whole, where the class table has just one shortened line of it.
  if (v == SolutionVerdict::compile_error) {
    text += "<h3>Compile error: the build's first lines</h3>\n" + preformatted(run.cannot_run);
  } else if (v == SolutionVerdict::cannot_run) {
    text += "<h3>Cannot run</h3>\n" + preformatted(run.cannot_run);
  } else {
    text += failures(grading, run, shown) + "<h3>Repeat this check</h3>\n" +
            preformatted(repeat_command(summary_info(grading, run))) + choices(run) +
            chart(grading, run);
  }
  // After a compile error the section already shows the build's output from cannot_run, so the
  // messages appear only for a build that gave something to run.
  if (!run.compile_error && !run.build_messages.empty())
    text += "<h3>The build's warnings</h3>\n" + preformatted(run.build_messages);
  return text + "<p><a href=\"#class\">back to the class table</a></p>\n</section>\n";
}

std::string passed_line(const Grading& grading) {
  // Counts whole solutions by verdict, not cases: 12 of 30 means that 12 solutions have the
  // verdict passed.
  const auto passed = std::count_if(
      grading.runs.begin(), grading.runs.end(),
      [](const SolutionRun& run) { return summary_of(run).verdict == SolutionVerdict::passed; });
  // Already HTML when it is returned, with the calibration escaped here, so html_report adds it as
  // it is.
  return std::to_string(passed) + " of " + std::to_string(grading.runs.size()) +
         (grading.runs.size() == 1 ? " solution" : " solutions") + " passed every case. " +
         "The straightforward method here: " + html_text(grading.calibration) + ".";
}

}  // namespace

std::string html_policy() {
  // The hashes are taken from the same constants that the page embeds, so a change to the script
  // or the style carries over by itself. With only hashes allowed, a style or onclick attribute
  // added to the markup would be blocked.
  return "default-src 'none'; script-src " + csp_hash(kPageScript) + "; style-src " +
         csp_hash(kPageStyle) + "; base-uri 'none'; form-action 'none'";
}

std::string html_report(const Grading& grading, unsigned shown) {
  std::string page =
      head(grading) + "<body>\n<header><h1>factorcheck: " + html_text(title_of(grading)) +
      "</h1>\n<p>" + passed_line(grading) + "</p></header>\n<main>\n" + class_table(grading, shown);
  for (const SolutionRun& run : grading.runs) page += section(grading, run, shown);
  // The script comes last, when the table and all sections are already parsed and it can find them
  // at once. As with the style, its text must stand alone between the tags for the hash to match.
  return page + "</main>\n<script>" + std::string(kPageScript) + "</script>\n</body>\n</html>\n";
}

}  // namespace factor::check
