// Our answer to an input, as the reference run gives it, from the solvers
// in this process: what the cases' and the verdicts' suites judge against.
#pragma once

#include <string>

#include "check_cases.hpp"
#include "long_solver.hpp"
#include "outcome.hpp"
#include "stream_capture.hpp"
#include "word_solver.hpp"

namespace testing_support {

inline factor::check::Outcome reference_answer(factor::check::Target target,
                                               const std::string& input) {
  const Captured c = target == factor::check::Target::wordfactor
                         ? capture(input, through_stream(factor::solve_words))
                         : capture(input, through_stream(factor::solve_long));
  return {c.out, c.err, c.status};
}

}  // namespace testing_support
