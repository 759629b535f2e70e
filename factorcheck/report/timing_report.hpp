// The times in the report: for each large instance, and for all cases
// together, the solution's CPU time beside the straightforward method's and
// ours, with the ratios; a run killed at its limit counts as its limit at
// least. Figures of the size of a process start-up are shown, not compared.
#pragma once

#include <cstdio>
#include <vector>

#include "case_result.hpp"

namespace factor::check {

void print_times(std::FILE* out, const std::vector<CaseResult>& results,
                 const RunSummaryInfo& info);

}  // namespace factor::check
