// The table of a grading of several solutions, within 100 columns: a row
// per solution with its id, verdict (marked "(kept)" where its result came
// from the grading folder), score, the cases passed by kind, its CPU time
// over the large instances and its peak memory, and below a row the lines
// that need room (the first failing case, the cases not run after
// --max-failures, the other allowed answers it gave, why it could not be
// started, the solution as given where its id was numbered); then a count
// of the solutions that passed and the notes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grading.hpp"
#include "text_wrap.hpp"

namespace factor::check {

inline constexpr std::size_t kTableWidth = kReportWidth;  // columns of every line of the table

void print_grading_table(std::FILE* out, const Grading& grading);

// The CPU time over the large instances of the straightforward method (as
// timed here) and of ours: the same for every solution, whether it ran or
// not.
std::pair<double, double> large_times(const Grading& grading);

// Of a build's first lines, the first that names an error, else the first
// that is not blank.
std::string first_error(const std::string& lines);

}  // namespace factor::check
