// The result files that a check writes besides its report, one row each:
// the option that names the file, its help, and the writer of the file's
// text. The options, their help, the check that a call writes reports and
// the writing of every file all come from this table.
//
// To add a format: its writer in a file of its own in this folder
// (report_NAME.hpp and .cpp, the .cpp in factorcheck/CMakeLists.txt's
// factorcheck_report), reading a solution's verdict, figures and points
// from summary_of(run) (grading.hpp); its row below; its option in the
// manual (man/factorcheck.1, OPTIONS) and the README; its test in
// tests/factorcheck/report/, named for the writer's header.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

#include "grading.hpp"
#include "report_csv.hpp"
#include "report_html.hpp"
#include "report_json.hpp"
#include "report_junit.hpp"

namespace factor::check {

struct ResultFormat {
  const char* option;  // "--json": the option that names the file
  const char* help;    // its lines in the usage
  // The file's whole text; shown: the failing cases shown in full (--show).
  std::string (*write)(const Grading& grading, unsigned shown);
};

// In the order of the usage text.
inline constexpr ResultFormat kResultFormats[] = {
    {"--json", "write the results as JSON too (its schema: man factorcheck)",
     [](const Grading& grading, unsigned) { return json_report(grading); }},
    {"--junit", "write the results as JUnit XML too",
     [](const Grading& grading, unsigned) { return junit_report(grading); }},
    {"--csv",
     "write one row per solution as CSV too (verdict, score, passes\n"
     "per group, first failing case), for a gradebook",
     [](const Grading& grading, unsigned) { return csv_report(grading); }},
    {"--html",
     "write the results as one web page too: the class table, and\n"
     "each solution's failures, choices, build messages and times",
     [](const Grading& grading, unsigned shown) { return html_report(grading, shown); }},
};
inline constexpr std::size_t kResultFormatCount = std::size(kResultFormats);

}  // namespace factor::check
