// The report of one solution on its own, as the single check prints it and
// as each student's feedback file holds it: the language and time factor of
// a submission built from sources, its compile error or why it could not
// run, else its failing cases and the summary (times, memory, choices on
// open points); then the build's warnings. Also the notes under a grading
// table on builds and time factors, and the feedback folder. The
// submission's own texts (its name, language, build's lines, why it cannot
// run) are cleaned for the terminal (terminal_text.hpp).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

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
// is not printable as '_' all the same), and ".txt"; at most
// kFeedbackNameBytes, a longer id cut at a character and followed by "-"
// and the start of its SHA-256, so that names stay unique.
inline constexpr std::size_t kFeedbackNameBytes = 200;
inline constexpr std::size_t kFeedbackHashDigits = 12;  // even: whole bytes
std::string feedback_file_name(const std::string& id);

// The path of run's feedback file (grading.feedback_dir and its name), or ""
// when the check writes none.
std::string feedback_path(const Grading& grading, const SolutionRun& run);

// Writes one feedback file per solution, named by its id, into folder (made
// where it is not there), each whole (file_output.hpp). Returns the errors,
// one a file that could not be written; the others are written all the same.
std::vector<std::string> write_feedback(const std::string& folder, const Grading& grading,
                                        unsigned shown);

}  // namespace factor::check
