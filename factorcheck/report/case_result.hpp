// One case of one solution as the text report shows it, and what the
// report says about the check as a whole.
#pragma once

#include <cstddef>
#include <string>

#include "accepting.hpp"
#include "calibration.hpp"
#include "check_cases.hpp"
#include "comparison.hpp"
#include "grading.hpp"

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
  std::string command;  // the solution's words, quoted for a shell, for the repeat line
  CheckSettings settings;
  unsigned base_seed = 0;
  std::size_t total = 0;     // cases
  std::string calibration;   // the straightforward method's speed on this machine
  std::string options;       // every option that changes the cases or verdicts, for repeating
                             // (its values quoted as the command is)
  std::string case_options;  // the same but --case, for repeating one case
};

// What the report of run says about its check.
RunSummaryInfo summary_info(const Grading& grading, const SolutionRun& run);

// Case i of run as the reports show it, its limits as the run's time factor
// made them.
CaseResult case_result(const Grading& grading, const SolutionRun& run, std::size_t i);

}  // namespace factor::check
