// The cache folder of the format before the database: DIR/settings (a head
// line, the settings, then "seed N" once the cases were saved), DIR/cases/
// (a test set, test_set.hpp) and DIR/timings.tsv (the calibration, then per
// case the straightforward method's time, the CPU and wall limits, the
// reference's CPU time and peak memory, separated by tabs). Read once, to
// import its seed, cases and limits; its results are not read.
#pragma once

#include <optional>
#include <string>

#include "grading.hpp"

namespace factor::check {

struct ImportedFolder {
  std::string settings;
  std::optional<Grading> grading;  // its cases, answers, limits and seed, when it had them
};

// The folder of the format before in dir, or nothing when dir holds none.
// Throws CacheError when it is there but cannot be read whole.
std::optional<ImportedFolder> read_folder_of_format_1(const std::string& dir);

}  // namespace factor::check
