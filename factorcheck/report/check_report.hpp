// The report for people: each failing case with the first difference made
// visible, then the summary by kind of case and of failure, with the
// solution's time and peak memory next to the reference's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "case_result.hpp"
#include "grading.hpp"

namespace factor::check {

// One failing case in full.
void print_failure(std::FILE* out, const CaseResult& result, const RunSummaryInfo& info);

// Every difference of a failing case, for a rerun of that case alone: the
// whole standard output line by line, and the whole standard error.
void print_whole_difference(std::FILE* out, const CaseResult& result);

// The summary after all cases.
void print_summary(std::FILE* out, const std::vector<CaseResult>& results,
                   const RunSummaryInfo& info);

// The table of a grading of several solutions: per solution its verdict,
// the cases passed by kind, the first failing case, its CPU time over the
// large instances beside ours, and its peak memory; then a count of the
// solutions that passed.
void print_grading_table(std::FILE* out, const Grading& grading);

}  // namespace factor::check
