// One case of one solution as the text report shows it, and what the
// report says about the check as a whole.
#pragma once

#include <cstddef>
#include <string>

#include "accepting.hpp"
#include "calibration.hpp"
#include "check_cases.hpp"
#include "comparison.hpp"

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

}  // namespace factor::check
