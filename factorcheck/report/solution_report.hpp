// The report of one solution on its own, as the single check prints it and
// as each student's feedback file holds it: the language and time factor of
// a submission built from sources, its compile error or why it could not
// run, else its failing cases and the summary (times, memory, choices on
// open points); then the build's warnings. Also the notes under a grading
// table on builds and time factors, and the feedback folder. The
// submission's own texts (its name, language, build's lines, why it cannot
// run) are cleaned for the terminal (terminal_text.hpp).
#pragma once

#include <cstdio>
#include <string>

#include "grading.hpp"

namespace factor::check {

// The report of run, which it calls called (the name as typed in the single
// check, the id in a feedback file): at most shown failing cases in full
// (with their whole difference when whole is set), then the summary.
void print_solution_report(std::FILE* out, const Grading& grading, const SolutionRun& run,
                           const std::string& called, unsigned shown, bool whole);

// Under the grading table: each compile error's first lines, and the time
// factors that are not 1.
void print_build_notes(std::FILE* out, const Grading& grading);

// The file name of a solution's feedback: its id (safe already; '/' and what
// is not printable as '_' all the same), and ".txt".
std::string feedback_file_name(const std::string& id);

// Writes one feedback file per solution, named by its id, into folder
// (which exists). Throws
// std::runtime_error when one cannot be written.
void write_feedback(const std::string& folder, const Grading& grading, unsigned shown);

}  // namespace factor::check
