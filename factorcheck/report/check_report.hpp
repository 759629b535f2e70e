// The report for people: each failing case with the first difference made
// visible, then the summary by kind of case and of failure, with the
// solution's time and peak memory next to the reference's. (The table of
// many solutions is grading_table's.)
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "case_result.hpp"
#include "grading.hpp"

namespace factor::check {

// One failing case in full.
void print_failure(std::FILE* out, const CaseResult& result, const RunSummaryInfo& info);

// The same as a text, for the result files that hold it (JUnit, the web
// page); only the failure's kind where no memory stream can be made.
std::string failure_text(const CaseResult& result, const RunSummaryInfo& info);

// Every difference of a failing case, for a rerun of that case alone: the
// whole standard output line by line, and the whole standard error.
void print_whole_difference(std::FILE* out, const CaseResult& result);

// The command that repeats the check of info's solution, as the summary's
// last line gives it: "factorcheck --seed N ... PROGRAM COMMAND", each
// word that a shell would change quoted (shell_word), so that the line
// pasted into a terminal runs the same check.
std::string repeat_command(const RunSummaryInfo& info);

// The summary after all cases.
void print_summary(std::FILE* out, const std::vector<CaseResult>& results,
                   const RunSummaryInfo& info);

// How a run ended when it did not end by itself: what happened, naming the
// limit it passed ("no answer within 2 s of CPU time"), and what followed
// (": the run was stopped", or ""); both empty for a run that ended by
// itself.
struct RunEnd {
  std::string what;
  const char* then = "";
};
RunEnd run_end(const CaseResult& result, const RunSummaryInfo& info);

// A figure in KiB as MiB with one decimal: "2.3 MiB".
std::string mebibytes(double kb);

}  // namespace factor::check
