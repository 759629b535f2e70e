// A failing case as the report shows it: every line within the report's
// width, a long error stream as its start and its end (a traceback's last
// line kept), and the line that runs the case alone unless it ran alone.
#include "check_report.hpp"

#include <gtest/gtest.h>

#include <string>

#include "check_support.hpp"
#include "text_wrap.hpp"

namespace {

using factor::check::CaseKind;
using factor::check::CaseResult;
using factor::check::CheckCase;
using factor::check::failure_text;
using factor::check::RunSummaryInfo;

// Case large_hard of a check with seed 5, failed on its error stream.
struct Failure {
  CheckCase c{CaseKind::large, "large_hard", std::string(150, 'd'), "1\n0\n", 5, 0};
  CaseResult result;
  RunSummaryInfo info;
  Failure() {
    result.check_case = &c;
    result.number = 34;
    result.expected.out = "Prvociselny rozklad cisla 1 je:\n1\n";
    result.actual.out = result.expected.out;
    result.actual.err = "Traceback (most recent call last):\n" + std::string(3000, 'x') +
                        "\nZeroDivisionError: division by zero\n";
    result.actual.status = 1;
    result.verdict.passed = false;
    result.verdict.kind = factor::check::FailureKind::wrong_error;
    result.verdict.error_differs = result.verdict.status_differs = true;
    info.command = "'./my sol'";
    info.base_seed = 5;
    info.total = 34;
    info.options = info.case_options = " --count 2 --sandbox";
  }
};

TEST(CheckReport, AFailureFitsItsWidthAndNamesTheLineThatRunsItAlone) {
  const Failure f;
  const std::string text = failure_text(f.result, f.info);
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(factor::check::columns(text.substr(at, end - at)), factor::check::kReportWidth)
        << text.substr(at, end - at);
  // Its lines wrapped at blanks, read as one again.
  std::string unwrapped;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool wrap = text.compare(at, 5, "\n    ") == 0;
    unwrapped += wrap ? ' ' : text[at];
    if (wrap) at += 4;
  }
  EXPECT_NE(unwrapped.find("Traceback (most recent call last):"), std::string::npos) << text;
  EXPECT_NE(unwrapped.find("ZeroDivisionError: division by zero\\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(std::string(500, 'x')), std::string::npos) << "the middle shown";
  EXPECT_NE(testing_support::joined(text).find(
                "this case alone: factorcheck --seed 5 --count 2 --sandbox --case large_hard "
                "wordfactor './my sol'"),
            std::string::npos)
      << text;
  // A check of that one case already: its summary repeats it.
  Failure alone;
  alone.info.options += " --case large_hard";
  EXPECT_EQ(failure_text(alone.result, alone.info).find("this case alone"), std::string::npos);
}

}  // namespace
