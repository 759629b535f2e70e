// The judging of a run that accepts any answer the assignment allows: a
// line-by-line walk over the reference's answer in which a line may match
// our text or the other allowed text, and the output may end with the
// invalid-input result where a line is open to it.
#pragma once

#include <array>
#include <cstddef>

#include "comparison.hpp"
#include "open_points.hpp"

namespace factor::check {

// How often a run gave our answer and how often the other one, per point
// (lines, or for an invalid-input result the case).
struct Choices {
  std::array<std::size_t, kOpenPoints> ours{};
  std::array<std::size_t, kOpenPoints> other{};
  Choices& operator+=(const Choices& more);
};

struct Judgement {
  Verdict verdict;
  // The allowed answer nearest to the run: the reference's, with the other
  // lines that the run chose up to where it departs, or cut at an
  // invalid-input point where the run's output ends there. Its times are
  // the reference's.
  Outcome nearest;
  Choices choices;  // over the lines before the first departure
};

// The run against every answer that accepted allows (pass an empty
// AcceptedAnswers to ask for the reference's answer byte for byte).
Judgement judge_accepting(const Outcome& reference, const AcceptedAnswers& accepted,
                          const Outcome& actual);

}  // namespace factor::check
