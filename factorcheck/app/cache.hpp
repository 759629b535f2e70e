// The grading folder (--cache DIR): what a grading depends on and what it
// found, so that a later call runs only new or changed solutions on the same
// cases under the same limits.
//   DIR/settings    the program and the options that change the cases or
//                   the verdicts, and the seed; a folder made with others
//                   is refused
//   DIR/cases/      the cases with the reference's answers (a test set)
//   DIR/timings.tsv the calibration, and per case its limits and the
//                   reference's CPU time and peak memory, exactly
//   DIR/results/KEY each solution's outcomes, KEY a hash of its bytes (the
//                   program found for its first word and every word that
//                   names a file, or every file below a folder of sources),
//                   its command, the table of languages and the build of
//                   factorcheck (this program's bytes)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grading.hpp"

namespace factor::check {

struct GradingCache {
  std::string dir;
  std::string build;  // the hash of this program's bytes
  bool has_cases = false;
  unsigned seed = 0;      // the folder's seed, when it has cases
  std::string languages;  // the table that builds sources, as text (languages_text)
};

// Opens dir (made when new) for a grading of settings (a text of the
// options that change the cases or the verdicts) with seed, when one was
// given. Throws std::runtime_error when the folder was made with other
// settings or another seed, or cannot be read.
GradingCache open_cache(const std::string& dir, const std::string& settings,
                        std::optional<unsigned> seed, const std::string& self);

// The cases, the reference's outcomes, the limits and the calibration of
// the folder into grading (its accepted answers found again).
void load_cached_cases(const GradingCache& cache, Grading& grading);
void save_cached_cases(GradingCache& cache, const Grading& grading);

// The key of a solution's results (see above).
std::string result_key(const GradingCache& cache, const Solution& solution);

// The outcomes kept under key for a grading of cases cases, or nothing.
std::optional<std::vector<Outcome>> load_result(const GradingCache& cache, const std::string& key,
                                                std::size_t cases);
void save_result(const GradingCache& cache, const std::string& key,
                 const std::vector<Outcome>& outcomes);

}  // namespace factor::check
