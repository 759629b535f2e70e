// Every answer that the assignment allows on an open point accepted, line
// by line, and the nearest one shown for a failing run.
#include <gtest/gtest.h>

#include <string>

#include "accepting.hpp"
#include "comparison.hpp"
#include "reference_answer.hpp"

namespace {

using factor::check::Outcome;
using testing_support::reference_answer;

// One row of the table. The run's outcome is written out by hand, so no solution is started; the
// reference and the accepted answers are derived from target and input.
struct AcceptanceCase {
  std::string name;
  factor::check::Target target;
  std::string input;
  Outcome actual;
  std::string verdict;      // "passed" or the kind of failure
  std::string nearest_out;  // the answer the run is compared with
};

class Acceptance : public testing::TestWithParam<AcceptanceCase> {};

// The reference answer is computed first, because the accepted answers are built from it as well
// as from the input. The judge then gets both with the run's outcome.
TEST_P(Acceptance, AcceptsEachAllowedAnswerOnEachLine) {
  const AcceptanceCase& c = GetParam();
  const Outcome reference = reference_answer(c.target, c.input);
  const auto judged = factor::check::judge_accepting(
      reference, factor::check::accepted_answers(c.target, c.input, reference), c.actual);
  // The kind of failure is read only when the verdict is not a pass.
  EXPECT_EQ(judged.verdict.passed ? std::string("passed")
                                  : factor::check::failure_kind_name(judged.verdict.kind),
            c.verdict);
  // Checked for passing rows too, where the nearest answer is the run's own output.
  EXPECT_EQ(judged.nearest.out, c.nearest_out);
}

// Defined before the constants below, which are built from it: constants in one file are
// initialised in the order they are written.
const std::string kHeader = "Prvociselny rozklad cisla ";
// 2 x 1000003, then 1000003 alone, then 3 x 1000003: two lines whose form is open, with a fixed
// one between them.
const std::string kTwoCofactors = "2000006\n1000003\n3000009\n0\n";
const std::string kTwoCofactorsOurs = kHeader + "2000006 je:\n2 x 1000003\n" + kHeader +
                                      "1000003 je:\n1 x 1000003\n" + kHeader +
                                      "3000009 je:\n3 x 1000003\n";
// Only the first answer takes the form with the extra 1, while the third keeps ours, so a judge
// that wanted one form for the whole output would reject it.
const std::string kTwoCofactorsMixed = kHeader + "2000006 je:\n2 x 1 x 1000003\n" + kHeader +
                                       "1000003 je:\n1 x 1000003\n" + kHeader +
                                       "3000009 je:\n3 x 1000003\n";
// 101 digits. The table accepts two answers to it: the number after "1 x ", or the report of
// invalid input at this line.
const std::string kLongLine = std::string(101, '1');

// The rows come in pairs around a limit. After "7" and the long line, an error report passes if 7
// was answered first. Without that answer the run is compared with our full output and counts as
// wrong output; with status 0 in place of 100 the output still matches, so it counts as wrong
// status. In the same way "001" may be answered "1 x 001", but "1" may not be answered "1 x 1".
INSTANTIATE_TEST_SUITE_P(
    Table, Acceptance,
    testing::Values(
        AcceptanceCase{"ours", factor::check::Target::wordfactor, kTwoCofactors,
                       Outcome{kTwoCofactorsOurs, "", 0}, "passed", kTwoCofactorsOurs},
        AcceptanceCase{"forms_mixed_line_by_line", factor::check::Target::longfactor, kTwoCofactors,
                       Outcome{kTwoCofactorsMixed, "", 0}, "passed", kTwoCofactorsMixed},
        // "1 x 1000003" alone is fixed: no "1 x 1 x 1000003", no bare cofactor
        AcceptanceCase{"no_factor_tail_fixed", factor::check::Target::wordfactor, "1000003\n0\n",
                       Outcome{kHeader + "1000003 je:\n1 x 1 x 1000003\n", "", 0}, "wrong output",
                       kHeader + "1000003 je:\n1 x 1000003\n"},
        // after an other line, a fault is shown against the answer the run chose
        AcceptanceCase{
            "fault_after_other_form", factor::check::Target::wordfactor, kTwoCofactors,
            Outcome{kHeader + "2000006 je:\n2 x 1 x 1000003\n" + kHeader + "1000003 je:\n1000003\n",
                    "", 0},
            "wrong output", kTwoCofactorsMixed},
        AcceptanceCase{"invalid_at_long_line", factor::check::Target::longfactor,
                       "7\n" + kLongLine + "\n0\n",
                       Outcome{kHeader + "7 je:\n7\n", "Error: Chybny vstup!\n", 100}, "passed",
                       kHeader + "7 je:\n7\n"},
        AcceptanceCase{
            "invalid_before_the_long_line", factor::check::Target::longfactor,
            "7\n" + kLongLine + "\n0\n", Outcome{"", "Error: Chybny vstup!\n", 100}, "wrong output",
            kHeader + "7 je:\n7\n" + kHeader + kLongLine + " je:\n1 x " + kLongLine + "\n"},
        AcceptanceCase{"invalid_needs_its_status", factor::check::Target::longfactor,
                       "7\n" + kLongLine + "\n0\n",
                       Outcome{kHeader + "7 je:\n7\n", "Error: Chybny vstup!\n", 0}, "wrong status",
                       kHeader + "7 je:\n7\n"},
        AcceptanceCase{"invalid_beyond_the_word", factor::check::Target::wordfactor,
                       "5 +18446744073709551616 0",
                       Outcome{kHeader + "5 je:\n5\n", "Error: Chybny vstup!\n", 100}, "passed",
                       kHeader + "5 je:\n5\n"},
        // 2^63 - 1 typed as such is fixed
        AcceptanceCase{
            "largest_word_fixed", factor::check::Target::wordfactor, "9223372036854775807 0",
            Outcome{"", "Error: Chybny vstup!\n", 100}, "wrong output",
            kHeader + "9223372036854775807 je:\n7^2 x 73 x 127 x 337 x 92737 x 649657\n"},
        AcceptanceCase{"one_with_zeros_tail", factor::check::Target::longfactor, "001\n0\n",
                       Outcome{kHeader + "001 je:\n1 x 001\n", "", 0}, "passed",
                       kHeader + "001 je:\n1 x 001\n"},
        AcceptanceCase{"one_alone_fixed", factor::check::Target::longfactor, "1\n0\n",
                       Outcome{kHeader + "1 je:\n1 x 1\n", "", 0}, "wrong output",
                       kHeader + "1 je:\n1\n"}),
    [](const testing::TestParamInfo<AcceptanceCase>& info) { return info.param.name; });

}  // namespace
