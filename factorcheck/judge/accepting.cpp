// The line-by-line judging that accepts any allowed answer.
#include "accepting.hpp"

#include "texts.hpp"

namespace factor::check {

// Follows the run's output along the reference's line by line, taking our text or the other
// allowed one at open lines, and builds in nearest the allowed answer that the run follows. The
// verdict itself is left to judge(), which gets that answer in place of the reference's, so kills,
// crashes and wrong error texts are still found there. The choices counted on the way are later
// added up over all cases through this operator.
Choices& Choices::operator+=(const Choices& more) {
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    ours[p] += more.ours[p];
    other[p] += more.other[p];
  }
  return *this;
}

Judgement judge_accepting(const Outcome& reference, const AcceptedAnswers& accepted,
                          const Outcome& actual) {
  Judgement j;
  j.nearest = reference;
  if (accepted.other_lines.empty() && accepted.invalid_input_at.empty()) {
    j.verdict = judge(reference, actual);
    return j;
  }
  const std::vector<std::string_view> want = lines_of(reference.out);
  const std::vector<std::string_view> got = lines_of(actual.out);
  const bool ended_invalid =
      actual.err == kErrorMessage && actual.status == kStatusInvalidInput && actual.signal == 0;
  // Both lists are read in step with i and never rewound, so they must be sorted by line: an entry
  // behind a later one would be passed over.
  auto other_line = accepted.other_lines.begin();
  auto invalid_at = accepted.invalid_input_at.begin();
  std::string nearest;
  std::size_t i = 0;
  // Invariant: lines 0 to i - 1 of the run match an allowed line each, and
  // nearest holds those allowed lines.
  for (; i < want.size(); ++i) {
    while (invalid_at != accepted.invalid_input_at.end() && invalid_at->line < i) ++invalid_at;
    while (other_line != accepted.other_lines.end() && other_line->line < i) ++other_line;
    const auto p = [](OpenPoint point) { return static_cast<std::size_t>(point); };
    if (invalid_at != accepted.invalid_input_at.end() && invalid_at->line == i) {
      if (got.size() == i) {  // the run ends here: the invalid-input answer is nearest
        // The choice counts only for a complete invalid-input result. A run that merely stops here
        // is still held against that result, and fails on its error text, status or signal.
        if (ended_invalid) ++j.choices.other[p(invalid_at->point)];
        j.nearest.out = nearest;
        j.nearest.err = std::string(kErrorMessage);
        j.nearest.status = kStatusInvalidInput;
        j.verdict = judge(j.nearest, actual);
        return j;
      }
      if (got[i] == want[i]) ++j.choices.ours[p(invalid_at->point)];
    }
    if (i >= got.size()) break;
    if (got[i] == want[i]) {
      if (other_line != accepted.other_lines.end() && other_line->line == i)
        ++j.choices.ours[p(other_line->point)];
      nearest += want[i];
    } else if (other_line != accepted.other_lines.end() && other_line->line == i &&
               got[i] == other_line->text) {
      ++j.choices.other[p(other_line->point)];
      nearest += other_line->text;
    } else {
      break;
    }
  }
  for (; i < want.size(); ++i) nearest += want[i];
  j.nearest.out = std::move(nearest);
  j.verdict = judge(j.nearest, actual);
  return j;
}

}  // namespace factor::check
