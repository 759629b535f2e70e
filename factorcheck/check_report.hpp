// The report for people: each failing case with the first difference made
// visible, then the summary by kind of case and of failure, with the
// solution's time and peak memory next to the reference's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "check_cases.hpp"
#include "comparison.hpp"
#include "open_points.hpp"

namespace factor::check {

struct CaseResult {
  const CheckCase* check_case = nullptr;
  std::size_t number = 0;  // 1-based, in the order of the cases
  Outcome expected;        // the allowed answer nearest to the run, with the reference's times
  Outcome actual;          // the solution's run
  Verdict verdict;
  Choices choices;  // on the open points of the case
};

struct RunSummaryInfo {
  std::string command;  // the solution as typed, for the repeat line
  Target target = Target::wordfactor;
  unsigned base_seed = 0;
  double time_limit = 0;
  std::size_t output_cap = 0;
  std::size_t total = 0;
  bool strict = false;
};

// One failing case in full.
void print_failure(std::FILE* out, const CaseResult& result, const RunSummaryInfo& info);

// The summary after all cases.
void print_summary(std::FILE* out, const std::vector<CaseResult>& results,
                   const RunSummaryInfo& info);

}  // namespace factor::check
