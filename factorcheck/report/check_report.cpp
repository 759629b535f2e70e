// Formatting of failures and of the summary.
#include "check_report.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "calibration.hpp"
#include "number_text.hpp"
#include "shell_words.hpp"
#include "text_wrap.hpp"
#include "timing_report.hpp"
#include "whole_difference.hpp"

namespace factor::check {
namespace {

// Both excerpt and print_input compare this bound with the raw size, before visible() is applied,
// so raising it lengthens the shown error streams as well as the inputs.
constexpr std::size_t kShownInput = 200;  // bytes of input shown in full

// A long error stream as its start and its end, where a traceback says
// what went wrong, made visible; a short one whole.
std::string excerpt(const std::string& err) {
  // With 200 bytes the head gets 66 and the tail the other 134. The two always add up to
  // kShownInput, so for a longer stream they never overlap.
  constexpr std::size_t kHead = kShownInput / 3, kTail = kShownInput - kHead;
  if (err.size() <= kShownInput) return visible(err);
  // The caller puts the whole excerpt between double quotes, so the middle closes the first quoted
  // part and opens the second: "start" ... "end".
  return visible(err.substr(0, kHead)) + "\" ... \"" + visible(err.substr(err.size() - kTail));
}

std::string case_title(const CaseResult& r, const RunSummaryInfo& info) {
  const CheckCase& c = *r.check_case;
  const std::string number = std::to_string(r.number) + "/" + std::to_string(info.total);
  switch (c.kind) {
    case CaseKind::edge:
      return "edge case " + number + " '" + c.name + "': " + description_with_open_points(c);
    case CaseKind::generated:
      return "generated instance " + number + ", seed " + std::to_string(c.seed) + ": " +
             c.description;
    case CaseKind::large:
      return "large instance " + number + " '" + c.name + "' (seed " + std::to_string(c.seed) +
             "): " + description_with_open_points(c);
  }
  return "";
}

std::string signal_name(int signal) {
  // strsignal may return null and may reuse its buffer on a later call, so the text is tested and
  // copied into a string at once.
  const char* text = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (text != nullptr ? " (" + std::string(text) + ")" : "");
}

// The order of the tests matters: a run that was killed may also carry a signal or a status, and
// the reason for the kill has to win over both. The number at the end is reached only when none of
// the other endings applies.
std::string status_text(const Outcome& o) {
  if (o.timed_out) return "none (killed at the time limit)";
  if (o.stop == RunStop::memory) return "none (killed at the memory limit)";
  if (o.stop == RunStop::processes) return "none (killed at the process limit)";
  if (o.stop == RunStop::files) return "none (killed at the limit of its files)";
  if (o.output_capped) return "none (killed at the cap on output)";
  if (o.helper_lost) return "none (no report)";
  if (o.signal != 0) return "none (" + signal_name(o.signal) + ")";
  return std::to_string(o.status);
}

std::string seconds_text(double seconds) {
  char text[32];
  // The format and the value must switch on the same condition, or seconds would be labelled as
  // milliseconds. 0.0834 gives "83.4 ms" and 0.25 gives "0.25 s".
  std::snprintf(text, sizeof text, seconds < 0.1 ? "%.1f ms" : "%.2f s",
                seconds < 0.1 ? seconds * 1e3 : seconds);
  return text;
}

// The median and the worst value of a measure over the runs of the solution
// or of the reference, with the case of the worst.
struct Spread {
  // In KiB or in seconds, by the measure that spread_of was asked for. When no run could be
  // counted, both figures stay 0 and worst_case stays null, which print_summary tests before it
  // names a case.
  double median = 0;
  double worst = 0;
  const CheckCase* worst_case = nullptr;
};

// With solution false it measures the reference's runs, which case_result placed in expected. The
// time limit, output and start tests look at the chosen side alone, so a case where only the
// solution timed out still counts for the reference.
Spread spread_of(const std::vector<CaseResult>& results, bool solution, bool memory) {
  std::vector<std::pair<double, const CheckCase*>> values;
  for (const CaseResult& r : results) {
    const Outcome& o = solution ? r.actual : r.expected;
    // The kind of a verdict is read only when it did not pass. A case that was not run is left out
    // on both sides, since this test does not depend on solution.
    const bool not_run = !r.verdict.passed && r.verdict.kind == FailureKind::not_run;
    if (o.timed_out || o.output_capped || o.exec_error != 0 || not_run) continue;
    values.emplace_back(memory ? static_cast<double>(o.max_rss_kb) : o.cpu_seconds, r.check_case);
  }
  Spread s;
  if (values.empty()) return s;
  // Only the figures are compared, so among equal worst values any of their cases may be the one
  // named.
  std::sort(values.begin(), values.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // For an even number of runs this is the upper of the two middle values, not their mean: of four
  // sorted values it takes the third. The early return above keeps this index and back() valid.
  s.median = values[values.size() / 2].first;
  s.worst = values.back().first;
  s.worst_case = values.back().second;
  return s;
}

// The section on the open points: which answer the solution gave on each
// that the cases touched. No failure: the assignment allows either.
void print_choices(std::FILE* out, const std::vector<CaseResult>& results,
                   const RunSummaryInfo& info) {
  Choices all;
  // A bit set in which bit p stands for open point p. It joins the points that the cases declare
  // with those on which an answer was counted, so an answer on an undeclared point is still
  // listed.
  OpenPoints touched = 0;
  for (const CaseResult& r : results) {
    all += r.choices;
    touched |= r.check_case->open_points;
  }
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    if (all.ours[p] + all.other[p] != 0) touched |= 1u << p;
  }
  if (touched == 0) return;
  std::fprintf(out, "Choices on open points%s:\n",
               info.settings.strict
                   ? " (--strict: only our answers are accepted)"
                   : " (the assignment allows either; --strict accepts only ours)");
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    if ((touched & (1u << p)) == 0) continue;
    const auto point = static_cast<OpenPoint>(p);
    const std::size_t ours = all.ours[p], other = all.other[p];
    std::string choice;
    // The point is in touched through a case's own declaration, yet no run gave an answer on it.
    if (ours == 0 && other == 0) {
      choice = "not reached (the cases failed before)";
    } else if (other == 0) {
      choice = std::string(our_answer(point)) + ", as ours";
    } else if (ours == 0) {
      choice = std::string(other_answer(point)) + ", where ours is " + our_answer(point);
    } else {
      choice = "both: " + std::string(our_answer(point)) + " " + std::to_string(ours) + " times, " +
               other_answer(point) + " " + std::to_string(other) + " times";
    }
    std::fprintf(out, "  %-36s %s\n", (std::string(open_point_name(point)) + ":").c_str(),
                 choice.c_str());
  }
}

// The words that take a check's cases from where info's came: its seed, or
// the folder of --cases.
std::string cases_from(const RunSummaryInfo& info) {
  // Without a folder the seed alone is given; with one, the folder replaces the seed and is quoted
  // for the shell.
  return info.settings.cases_dir.empty() ? "--seed " + std::to_string(info.base_seed)
                                         : "--cases " + shell_word(info.settings.cases_dir);
}

// The case's input, or how to write out one too long to show: that case
// alone, into a folder of its own.
void print_input(std::FILE* out, const CheckCase& c, const RunSummaryInfo& info) {
  if (c.input.size() <= kShownInput) {
    std::fprintf(out, "  input: \"%s\"\n", visible(c.input).c_str());
    return;
  }
  // DIR is left for the reader to fill in. The case is named by its name, not its number, and
  // quoted because a name may hold characters that a shell would change.
  const std::string write = "factorcheck --write DIR " + cases_from(info) + " --case " +
                            shell_word(c.name) + " " + target_name(info.settings.target);
  print_lines(out, wrapped(std::to_string(c.input.size()) + " bytes; write it out with: " + write,
                           "  input: ", "    ", kReportWidth, Wrap::command));
}

// The line that runs case r alone, with its whole difference, when the
// check ran more than that case.
void print_case_repeat(std::FILE* out, const CaseResult& r, const RunSummaryInfo& info) {
  if (info.options != info.case_options) return;  // it ran alone: the summary repeats it
  const std::string line = "factorcheck " + cases_from(info) + info.case_options + " --case " +
                           shell_word(r.check_case->name) + " " +
                           target_name(info.settings.target) + " " + info.command;
  print_lines(out, wrapped(line, "  this case alone: ", "    ", kReportWidth, Wrap::command));
}

// How the run ended, when it did not end by itself.
void print_stop(std::FILE* out, const CaseResult& r, const RunSummaryInfo& info) {
  // An empty what is run_end's sign that the run ended by itself, and then nothing is printed.
  // Only a run past its time limit gets the further lines on how that limit came about.
  const RunEnd end = run_end(r, info);
  if (end.what.empty()) return;
  std::fprintf(out, "  %s%s\n", end.what.c_str(), end.then);
  if (r.actual.timed_out) {
    std::fprintf(out,
                 "  (the limit: %g times the straightforward method's %s of CPU time, at least "
                 "%g s; wall time %g times that plus %g s)\n",
                 info.settings.multiple, seconds_text(r.timing.straightforward_seconds).c_str(),
                 info.settings.time_limit, kWallFactor, kWallExtraSeconds);
  }
}

}  // namespace

std::string mebibytes(double kb) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", kb / 1024);
  return text;
}

// The first ending that applies is the only one reported, in nearly the order of status_text, so
// keep the two in step when adding a way for a run to be stopped.
RunEnd run_end(const CaseResult& r, const RunSummaryInfo& info) {
  const Outcome& got = r.actual;
  // It starts empty and the last branch leaves it so, which is how callers recognise a normal end.
  char what[160] = "";
  const char* then = ": the run was stopped";
  if (got.timed_out) {
    // stop tells which of the two time limits was passed, and the figure must come from that same
    // limit: a CPU limit of 2 gives "no answer within 2 s of CPU time".
    const bool cpu = got.stop == RunStop::cpu_time;
    std::snprintf(what, sizeof what, "no answer within %.3g s of %s",
                  cpu ? r.timing.cpu_limit : r.timing.wall_limit, cpu ? "CPU time" : "wall time");
    then = ": the run and all its processes were killed";
  } else if (got.stop == RunStop::memory) {
    std::snprintf(what, sizeof what, "its processes held more than %zu MiB of resident memory",
                  info.settings.memory_mib);
  } else if (got.stop == RunStop::processes) {
    std::snprintf(what, sizeof what, "it ran more than %u processes at a time",
                  info.settings.processes);
  } else if (got.stop == RunStop::files) {
    std::snprintf(what, sizeof what, "its files held more than %zu MiB in its folder",
                  kDefaultFolderMib);
  } else if (got.output_capped) {
    // The cap is held in bytes, and the shift by 20 turns it into whole MiB: 16777216 becomes 16.
    std::snprintf(what, sizeof what, "more than %zu MiB of output", info.settings.output_cap >> 20);
  } else if (got.helper_lost) {
    std::snprintf(what, sizeof what, "the run ended the helper that measured it%s",
                  got.signal != 0 ? (" (by " + signal_name(got.signal) + ")").c_str() : "");
    // The run ended without being stopped by a limit, so the default ending, that it was stopped,
    // would be untrue here.
    then = "";
  } else if (got.signal != 0) {
    std::snprintf(what, sizeof what, "the run was ended by %s", signal_name(got.signal).c_str());
    then = "";
  } else {
    then = "";
  }
  // The local buffer is copied into the string member, while then points to a string literal,
  // which lives as long as the program, so the result stays valid after the return.
  return {what, then};
}

void print_failure(std::FILE* out, const CaseResult& r, const RunSummaryInfo& info) {
  const Outcome& want = r.expected;
  const Outcome& got = r.actual;
  print_lines(out, wrapped("FAIL " + case_title(r, info), "", "    "));
  std::fprintf(out, "  %s\n", failure_kind_name(r.verdict.kind));
  print_input(out, *r.check_case, info);
  print_stop(out, r, info);
  if (r.verdict.output_differs) {
    std::fprintf(out, "  standard output:\n");
    // Output of a run killed at a limit may break off anywhere, so it is described as cut output
    // instead of being compared as a finished answer.
    const bool killed = got.timed_out || got.stop != RunStop::none;
    for (const std::string& line :
         killed ? describe_cut_output(want.out, got.out) : describe_difference(want.out, got.out))
      std::fprintf(out, "    %s\n", line.c_str());
    if (got.out_dropped != 0) {
      std::fprintf(out, "    (and %zu more bytes, not kept)\n", got.out_dropped);
    }
  }
  if (r.verdict.error_differs) {
    // Only the actual stream is shortened; the expected one is shown whole. print_whole_difference
    // gives both in full.
    print_lines(out, wrapped("standard error: expected \"" + visible(want.err) + "\", actual \"" +
                                 excerpt(got.err) + "\"",
                             "  ", "    "));
  }
  if (r.verdict.status_differs) {
    std::fprintf(out, "  exit status: expected %s, actual %s\n", status_text(want).c_str(),
                 status_text(got).c_str());
  }
  print_case_repeat(out, r, info);
}

RunSummaryInfo summary_info(const Grading& grading, const SolutionRun& run) {
  // The values are matched to the fields of RunSummaryInfo by position. The last three are all
  // strings, so swapping two of them would still compile and would spoil the repeat lines.
  return {shell_command(run.solution.command),
          grading.settings,
          grading.base_seed,
          grading.cases.size(),
          grading.calibration,
          grading.options,
          grading.case_options};
}

CaseResult case_result(const Grading& grading, const SolutionRun& run, std::size_t i) {
  // A copy, so that scaling the limits for this run leaves the timings shared by all solutions
  // unchanged. The wall limit is derived from the CPU limit and so must come after its scaling.
  CaseTiming timing = grading.timings[i];
  timing.cpu_limit *= run.time_factor;
  timing.wall_limit = wall_limit_for(timing.cpu_limit);
  // The result points into grading.cases, so grading must outlive it and its cases must not be
  // moved. The index i must be valid in the timings, cases, outcomes, verdicts and choices alike.
  return {&grading.cases[i], i + 1, expected_of(grading, run, i), run.outcomes[i], run.verdicts[i],
          run.choices[i],    timing};
}

void print_whole_difference(std::FILE* out, const CaseResult& r) {
  if (r.verdict.output_differs) {
    std::fprintf(out, "  the whole difference of standard output (- expected, + actual):\n");
    for (const std::string& line : whole_difference(r.expected.out, r.actual.out))
      std::fprintf(out, "    %s\n", line.c_str());
  }
  if (r.verdict.error_differs) {
    print_lines(out, wrapped("the whole standard error: expected \"" + visible(r.expected.err) +
                                 "\", actual \"" + visible(r.actual.err) + "\"",
                             "  ", "    "));
  }
}

void print_summary(std::FILE* out, const std::vector<CaseResult>& results,
                   const RunSummaryInfo& info) {
  // The first two are indexed by the numeric value of CaseKind and the last by that of
  // FailureKind. A new kind of case needs larger arrays, another name in kinds and a higher loop
  // bound.
  std::size_t passed[3] = {}, failed[3] = {}, by_kind[kFailureKinds] = {};
  for (const CaseResult& r : results) {
    const auto kind = static_cast<std::size_t>(r.check_case->kind);
    if (r.verdict.passed) {
      ++passed[kind];
    } else {
      ++failed[kind];
      ++by_kind[static_cast<std::size_t>(r.verdict.kind)];
    }
  }
  const std::size_t all_failed = failed[0] + failed[1] + failed[2];
  // Cases not run have a failed verdict and are counted in all_failed, so the headline takes them
  // out. With 20 results, 15 passed and 2 not run, it reads 15 passed, 3 failed, 2 not run.
  const std::size_t not_run = by_kind[static_cast<std::size_t>(FailureKind::not_run)];
  std::fprintf(
      out, "\nSummary: %zu of %s passed, %zu failed%s (seed %u)\n", results.size() - all_failed,
      counted(results.size(), "case", "cases").c_str(), all_failed - not_run,
      not_run != 0 ? (", " + std::to_string(not_run) + " not run").c_str() : "", info.base_seed);
  const char* const kinds[] = {"edge cases", "generated instances", "large instances"};
  for (int k = 0; k < 3; ++k) {
    // A kind without a result gets no row, as when a single case is checked.
    if (passed[k] + failed[k] == 0) continue;
    std::fprintf(out, "  %-20s %zu passed, %zu failed\n", kinds[k], passed[k], failed[k]);
  }
  std::string kinds_failed;  // the kinds with failures, in their order
  for (int k = 0; k < kFailureKinds; ++k) {
    if (by_kind[k] == 0) continue;
    kinds_failed += (kinds_failed.empty() ? "" : ", ") +
                    std::string(failure_kind_name(static_cast<FailureKind>(k))) + " " +
                    std::to_string(by_kind[k]);
  }
  // The 23 blanks are the width of the label, so continued lines stand under the first kind.
  print_lines(out, wrapped(kinds_failed.empty() ? "none" : kinds_failed,
                           "  failed by kind:      ", std::string(23, ' ')));
  print_times(out, results, info);
  std::fprintf(out, "  per run (whole process)     median      worst\n");
  // The solution's row comes first and alone carries the label "memory". The field widths put the
  // medians at column 30, under their heading, so change both together.
  for (const bool solution : {true, false}) {
    const Spread s = spread_of(results, solution, true);
    std::fprintf(out, "  %-6s %-20s %-11s %s%s\n", solution ? "memory" : "",
                 solution ? "solution" : "reference", mebibytes(s.median).c_str(),
                 mebibytes(s.worst).c_str(),
                 s.worst_case != nullptr ? (" (" + s.worst_case->name + ")").c_str() : "");
  }
  std::fprintf(out, "  (CPU time: user and system; memory: peak resident size)\n");
  print_choices(out, results, info);
  print_lines(out, wrapped(repeat_command(info), "Repeat this check with: ", "    ", kReportWidth,
                           Wrap::command));
}

std::string repeat_command(const RunSummaryInfo& info) {
  // info.command was already quoted by summary_info; quoting it again here would turn it into one
  // word.
  return "factorcheck " + cases_from(info) + info.options + " " +
         target_name(info.settings.target) + " " + info.command;
}

std::string failure_text(const CaseResult& result, const RunSummaryInfo& info) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) return failure_kind_name(result.verdict.kind);
  print_failure(out, result, info);
  // A memory stream settles its buffer and size only when flushed or closed, so the text is read
  // after this call. The buffer then belongs to the caller and is released with free once copied.
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

}  // namespace factor::check
