// Solutions from the command line or a list, and the figures of a grading.
#include "grading.hpp"

#include <algorithm>

namespace factor::check {
// Index i means the same case in the run's verdicts and outcomes and in the grading's cases and
// expected outcomes, so these lists must stay in case order and be filled beforehand.
Tally tally_of(const Grading& grading, const SolutionRun& run) {
  Tally t;
  for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
    const auto kind = static_cast<std::size_t>(grading.cases[i].kind);
    const Outcome& got = run.outcomes[i];
    if (run.verdicts[i].passed) {
      ++t.passed[kind];
    } else {
      ++t.failed[kind];
      // A case that was not run counts as failed but goes no further: its outcome has been
      // cleared, so its zero times would distort the sums over the large instances, and it is no
      // failure of the solution's own to report first.
      if (run.verdicts[i].kind == FailureKind::not_run) {
        ++t.not_run;
        continue;
      }
      if (!t.first_failure) t.first_failure = i;
    }
    if (grading.cases[i].kind == CaseKind::large) {
      ++t.large_run;
      // A run killed at its limit counts as at least the limit.
      t.large_seconds +=
          got.timed_out ? std::max(got.cpu_seconds, grading.timings[i].cpu_limit * run.time_factor)
                        : got.cpu_seconds;
      // Added only for large cases that this solution ran, so that both totals cover the same
      // cases.
      t.reference_large_seconds += grading.expected[i].cpu_seconds;
      if (i < grading.timings.size()) {
        t.straightforward_large_seconds += grading.timings[i].straightforward_seconds;
      }
    }
    t.peak_kb = std::max(t.peak_kb, got.max_rss_kb);
  }
  return t;
}

// Counts all cases, including those not run, so these lower the score. With weight 20 and 3 of 4
// large cases passed, that group gives 15 points. A solution that could not run has its passes
// replaced by zeros but keeps the same maximum.
Score solution_score(const Grading& grading, const SolutionRun& run) {
  std::array<std::size_t, kCaseKinds> cases{};
  for (const CheckCase& c : grading.cases) ++cases[static_cast<std::size_t>(c.kind)];
  const std::array<std::size_t, kCaseKinds> none{};
  return score_of(grading.settings.weights,
                  run.cannot_run.empty() ? tally_of(grading, run).passed : none, cases);
}

// Needs the reference's outcome of each case, and must come before judge_runs(), which reads
// accepted[i] for each outcome.
void find_accepted_answers(Grading& grading) {
  grading.accepted.clear();
  for (std::size_t i = 0; i < grading.cases.size(); ++i)
    grading.accepted.push_back(
        accepted_answers(grading.settings.target, grading.cases[i].input, grading.expected[i]));
}

// Rebuilds the three per-case lists from the outcomes. It belongs before stop_after_failures(),
// which clears outcomes: judging again after that would treat the emptied ones as real runs.
void judge_runs(const Grading& grading, SolutionRun& run) {
  run.verdicts.clear();
  run.choices.clear();
  run.nearest.clear();
  for (std::size_t i = 0; i < run.outcomes.size(); ++i) {
    Judgement judged = judge_accepting(grading.expected[i], grading.accepted[i], run.outcomes[i]);
    if (grading.settings.strict) {  // the choices as found, the verdict on our answer alone
      judged.nearest = grading.expected[i];
      judged.verdict = judge(grading.expected[i], run.outcomes[i]);
    }
    run.verdicts.push_back(judged.verdict);
    run.choices.push_back(judged.choices);
    // Kept only for a failing case; expected_of() falls back to the reference's outcome where this
    // is empty.
    run.nearest.push_back(judged.verdict.passed ? std::nullopt
                                                : std::optional(std::move(judged.nearest)));
  }
}

// A limit of 0 leaves the run untouched. With a limit of 2 and failures at cases 1 and 3,
// everything from case 4 on becomes "not run", even cases that passed.
void stop_after_failures(const Grading& grading, SolutionRun& run) {
  const std::size_t limit = grading.settings.max_failures;
  std::size_t failures = 0;
  for (std::size_t i = 0; limit != 0 && i < run.verdicts.size(); ++i) {
    // Invariant: failures counts the failing cases before i.
    if (failures >= limit) {
      // failures is not raised here, so it stays at the limit and all later cases take this branch
      // too. All the per-case entries are reset together so that no trace of the dropped run
      // reaches the sums or the choices.
      run.verdicts[i] = Verdict{false, FailureKind::not_run, false, false, false};
      run.outcomes[i] = Outcome{};
      run.choices[i] = Choices{};
      run.nearest[i] = std::nullopt;
    } else if (!run.verdicts[i].passed) {
      ++failures;
    }
  }
}

// Includes the cases marked "not run", since their verdicts have passed set to false.
std::size_t failures_of(const SolutionRun& run) {
  return static_cast<std::size_t>(std::count_if(run.verdicts.begin(), run.verdicts.end(),
                                                [](const Verdict& v) { return !v.passed; }));
}

// The reference returned points into run or grading, so it holds only while that list is
// unchanged. judge_runs() must have filled nearest first.
const Outcome& expected_of(const Grading& grading, const SolutionRun& run, std::size_t i) {
  return run.nearest[i] ? *run.nearest[i] : grading.expected[i];
}

std::vector<PointChoice> choices_of(const SolutionRun& run) {
  Choices all;
  for (const Choices& c : run.choices) all += c;
  std::vector<PointChoice> choices;
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    // A point that no case reached is left out. Otherwise 3 and 0 give ours, 0 and 3 give other, 3
    // and 1 give both.
    if (all.ours[p] + all.other[p] == 0) continue;
    choices.push_back({static_cast<OpenPoint>(p), all.other[p] == 0  ? Choice::ours
                                                  : all.ours[p] == 0 ? Choice::other
                                                                     : Choice::both});
  }
  return choices;
}

const char* choice_id(Choice choice) {
  switch (choice) {
    case Choice::ours:
      return "ours";
    case Choice::other:
      return "other";
    case Choice::both:
      return "both";
  }
  return "";
}

// The build is asked about first, because a failed build also fills cannot_run and would otherwise
// be reported as that.
SolutionVerdict solution_verdict(const SolutionRun& run) {
  if (run.compile_error) return SolutionVerdict::compile_error;
  if (!run.cannot_run.empty()) return SolutionVerdict::cannot_run;
  for (const Verdict& v : run.verdicts) {
    if (!v.passed) return SolutionVerdict::failed;
  }
  return SolutionVerdict::passed;
}

SolutionSummary summary_for(const Grading& grading, const SolutionRun& run) {
  return SolutionSummary{solution_verdict(run), tally_of(grading, run),
                         solution_score(grading, run), choices_of(run)};
}

// Each summary is a snapshot: verdicts changed later do not show in it until this is called again.
void summarize(Grading& grading) {
  for (SolutionRun& run : grading.runs) run.summary = summary_for(grading, run);
}

// Any solution that did not pass makes the whole check failed, including one that did not compile
// or could not be started; those finer verdicts stay with the single solution.
SolutionVerdict overall_verdict(const Grading& grading) {
  for (const SolutionRun& run : grading.runs) {
    if (solution_verdict(run) != SolutionVerdict::passed) return SolutionVerdict::failed;
  }
  return SolutionVerdict::passed;
}

const char* solution_verdict_id(SolutionVerdict verdict) {
  switch (verdict) {
    case SolutionVerdict::passed:
      return "passed";
    case SolutionVerdict::failed:
      return "failed";
    case SolutionVerdict::cannot_run:
      return "cannot_run";
    case SolutionVerdict::compile_error:
      return "compile_error";
  }
  return "";
}

// Only the verdicts whose identifier has an underscore need their own wording; the others read the
// same for people and machines.
const char* solution_verdict_name(SolutionVerdict verdict) {
  switch (verdict) {
    case SolutionVerdict::cannot_run:
      return "cannot run";
    case SolutionVerdict::compile_error:
      return "compile error";
    default:
      return solution_verdict_id(verdict);
  }
}

}  // namespace factor::check
