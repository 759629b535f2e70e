// The points on which the assignment allows more than one answer, their
// names and ids, and the answers it allows on each line of a case, found
// from the case's input and the reference's answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.hpp"
#include "target.hpp"

namespace factor::check {

enum class OpenPoint {
  long_line,             // longfactor: a line of more than 100 digits
  out_of_range,          // wordfactor: a value beyond 2^63 - 1
  factors_and_cofactor,  // factors below 1,000,000 and a cofactor on one line
  one_with_zeros,        // longfactor: the value 1 typed with leading zeros
};
inline constexpr std::size_t kOpenPoints = 4;

// A set of open points, one bit each.
using OpenPoints = unsigned;
constexpr OpenPoints bit(OpenPoint p) { return 1u << static_cast<unsigned>(p); }

// Short texts for the report and --list: what the point is, our answer,
// the other allowed answer.
const char* open_point_name(OpenPoint p);
const char* our_answer(OpenPoint p);
const char* other_answer(OpenPoint p);

// The names of the points in set, joined by "; " (empty for none).
std::string open_point_names(OpenPoints set);

// The name of an open point in files: long_line, out_of_range,
// factors_and_cofactor, one_with_zeros.
const char* open_point_id(OpenPoint point);
// The points in set as their names joined by commas, or "-" for none; and back.
std::string open_point_ids(OpenPoints set);
std::optional<OpenPoints> open_points_from_ids(const std::string& ids);

// What the assignment accepts besides the reference's answer, found from
// the input and the reference's output. Line numbers count from 0 in the
// reference's standard output.
struct AcceptedAnswers {
  struct OtherLine {
    std::size_t line;
    std::string text;  // the other allowed line, with its line feed
    OpenPoint point;
  };
  struct InvalidInputAt {
    std::size_t line;  // the output may end before this line, then message and status 100
    OpenPoint point;
  };
  std::vector<OtherLine> other_lines;            // ascending by line
  std::vector<InvalidInputAt> invalid_input_at;  // ascending by line
  OpenPoints points = 0;                         // every point found
};

AcceptedAnswers accepted_answers(Target target, std::string_view input, const Outcome& reference);

}  // namespace factor::check
