// The key of a solution's results in the cache: a SHA-256 over exactly what
// its verdicts rest on, so that a result is reused only for the same run:
//   - factorcheck's own bytes (another build judges anew),
//   - the grading's cases digest (settings, seed, cases, answers, limits),
//   - the command, word by word,
//   - a submission's language row (its build and run commands, its time
//     factor) and the digest of the copy of its files taken before the
//     build, every file of it; a command's program, found as it runs, and
//     every word that names a file or a folder, with all files below it.
#pragma once

#include <string>

#include "builds.hpp"
#include "grading.hpp"

namespace factor::check {

// The digest of this program's bytes at self, once per grading.
std::string own_digest(const std::string& self);

std::string result_key(const std::string& own, const std::string& cases_digest,
                       const SolutionRun& run, const Builds& builds);

}  // namespace factor::check
