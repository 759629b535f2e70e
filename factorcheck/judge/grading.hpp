// Grading: the same cases against one solution or many, and the results
// that every report writer (text table, JSON, JUnit) reads.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accepting.hpp"
#include "calibration.hpp"
#include "check_cases.hpp"
#include "comparison.hpp"
#include "open_points.hpp"
#include "points.hpp"
#include "run_guard.hpp"
#include "solutions.hpp"

namespace factor::check {

// A solution's answers on the open points over all cases: for each point
// reached, ours, the other allowed one, or both.
enum class Choice { ours, other, both };
struct PointChoice {
  OpenPoint point;
  Choice choice;
};
// The name of a choice for machines: ours, other, both.
const char* choice_id(Choice choice);

// A solution's results in figures.
struct Tally {
  std::array<std::size_t, kCaseKinds> passed{};
  std::array<std::size_t, kCaseKinds> failed{};
  std::size_t not_run = 0;                   // cases not run (counted in failed too)
  std::optional<std::size_t> first_failure;  // index of the first failing case
  double large_seconds = 0;                  // CPU time over the large instances
  std::size_t large_run = 0;                 // the large instances that ran (not "not run")
  double reference_large_seconds = 0;        // the reference's over the same
  double straightforward_large_seconds = 0;  // the straightforward method's, as timed here
  long peak_kb = 0;                          // the largest peak memory of a run
  std::size_t all_passed() const { return passed[0] + passed[1] + passed[2]; }
  std::size_t all_failed() const { return failed[0] + failed[1] + failed[2]; }
};

// The verdict of a whole solution, and of a check as a whole: passed only
// when every case of every solution passed.
enum class SolutionVerdict { passed, failed, cannot_run, compile_error };
// Its name for machines: passed, failed, cannot_run, compile_error; and for
// people: passed, failed, cannot run, compile error.
const char* solution_verdict_id(SolutionVerdict verdict);
const char* solution_verdict_name(SolutionVerdict verdict);

// What every report shows of a solution, computed once its verdicts are
// final (summarize()): its verdict, its figures, its points and its
// answers on the open points.
struct SolutionSummary {
  SolutionVerdict verdict = SolutionVerdict::failed;
  Tally tally;
  Score score;
  std::vector<PointChoice> choices;
};

// One solution's runs over all cases.
struct SolutionRun {
  Solution solution;
  std::string cannot_run;         // why it could not be started; empty when it ran
  std::vector<Outcome> outcomes;  // per case, in the order of the cases
  std::vector<Verdict> verdicts;  // per case
  std::vector<Choices> choices;   // per case: its answers on the open points
  // Per case: the allowed answer nearest to a failing run, for its
  // difference; nothing for a passing one.
  std::vector<std::optional<Outcome>> nearest;
  bool kept = false;  // its outcomes came from the grading folder (--cache), not run again
  // A submission built from sources: its language ("" for a command), the
  // factor on its time limits, whether its build failed (cannot_run then
  // holds the build's first lines) and the build's messages (its warnings).
  std::string language;
  double time_factor = 1;
  bool compile_error = false;
  std::string build_messages;
  std::vector<std::string> built_command;  // the run of what the build made; empty: the command
  // Set by summarize() once the verdicts are final; the reports read it
  // (value(): a report of a grading not yet summarized throws).
  std::optional<SolutionSummary> summary;
};

// The settings of a check that its verdicts and reports depend on, as the
// options gave them.
struct CheckSettings {
  Target target = Target::wordfactor;
  double time_limit = kDefaultLeastCpuLimit;  // the least CPU-time limit of a run, seconds
  double multiple = kDefaultMultiple;         // of the straightforward method's time a run may take
  std::size_t output_cap = 16u << 20;         // bytes of output of a run
  std::size_t memory_mib = kDefaultMemoryMib;  // resident memory of a run's processes
  unsigned processes = kDefaultProcesses;      // processes of a run at a time
  bool strict = false;                         // accept our answers only
  Weights weights;                             // --weights: the points of each group of cases
  std::size_t max_failures =
      0;                  // --max-failures: cases after this many failures are not run; 0: all
  std::string cases_dir;  // --cases: the folder the cases came from; empty: from the seed
  bool sandbox = false;   // the builds and runs were in the sandbox
};

// Everything that the reports show: the settings, the cases, the
// reference's outcomes, and each solution's.
struct Grading {
  CheckSettings settings;
  unsigned base_seed = 0;
  std::vector<CheckCase> cases;
  std::vector<CaseTiming> timings;  // per case: the straightforward method's time, limits
  std::string calibration;          // the straightforward method's speed on this machine
  std::string options;              // the options that change the check, as typed, for repeating it
  std::string case_options;         // the same but --case, for repeating one case of it
  std::string feedback_dir;         // --feedback: the folder of the feedback files; empty: none
  double sandbox_seconds = 0;       // the sandbox's own CPU time, taken off each run's
  std::vector<Outcome> expected;    // the reference's, per case
  std::vector<AcceptedAnswers> accepted;  // per case: what else the assignment allows
  std::vector<SolutionRun> runs;
};

// Fills in the accepted answers of every case from its input and the
// reference's outcome.
void find_accepted_answers(Grading& grading);

// Judges every run of run against the accepted answers (against ours alone
// with strict, the choices still found): its verdicts, choices and nearest
// answers.
void judge_runs(const Grading& grading, SolutionRun& run);

// With max_failures set, every case after the solution's max_failures-th
// failure, in case order, becomes "not run" whatever its outcome, so that
// the verdicts do not depend on which runs had finished; its outcome is
// cleared.
void stop_after_failures(const Grading& grading, SolutionRun& run);

// The failures among run's verdicts.
std::size_t failures_of(const SolutionRun& run);

// What a run was compared with: the nearest allowed answer for a failing
// case, else the reference's outcome.
const Outcome& expected_of(const Grading& grading, const SolutionRun& run, std::size_t i);

std::vector<PointChoice> choices_of(const SolutionRun& run);
Tally tally_of(const Grading& grading, const SolutionRun& run);

// A solution's points under the check's weights: 0 when it could not run,
// cases not run or failed giving nothing (points.hpp).
Score solution_score(const Grading& grading, const SolutionRun& run);

SolutionVerdict solution_verdict(const SolutionRun& run);
SolutionVerdict overall_verdict(const Grading& grading);

// Every solution's summary, from its verdicts as they now stand: the last
// step before the reports.
void summarize(Grading& grading);
// The summary of one run of grading, its verdicts final (what summarize
// sets).
SolutionSummary summary_for(const Grading& grading, const SolutionRun& run);
// A run's summary; throws when its grading was not summarized.
inline const SolutionSummary& summary_of(const SolutionRun& run) { return run.summary.value(); }

}  // namespace factor::check
