// The report for people: each failing case with the first difference made
// visible, then the summary by kind of case and of failure, with the
// solution's time and peak memory next to the reference's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "calibration.hpp"
#include "check_cases.hpp"
#include "comparison.hpp"
#include "grading.hpp"
#include "open_points.hpp"

namespace factor::check {

struct CaseResult {
  const CheckCase* check_case = nullptr;
  std::size_t number = 0;  // 1-based, in the order of the cases
  Outcome expected;        // the allowed answer nearest to the run, with the reference's times
  Outcome actual;          // the solution's run
  Verdict verdict;
  Choices choices;  // on the open points of the case
  CaseTiming timing;
};

struct RunSummaryInfo {
  std::string command;  // the solution as typed, for the repeat line
  Target target = Target::wordfactor;
  unsigned base_seed = 0;
  double time_limit = 0;
  std::size_t output_cap = 0;
  std::size_t total = 0;
  bool strict = false;
  std::string cases_dir;       // --cases: where the cases came from; empty: from the seed
  std::size_t memory_mib = 0;  // the limits of a run
  unsigned processes = 0;
  double multiple = 0;      // a run's CPU-time limit in times the straightforward method's
  std::string calibration;  // the straightforward method's speed on this machine
  std::string options;      // every option that changes the cases or verdicts, for repeating
};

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
