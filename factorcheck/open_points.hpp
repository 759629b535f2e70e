// The points on which the assignment allows more than one answer, the
// answers it allows on each line of a case, and the judging of a run that
// accepts any of them: a line-by-line walk over the reference's answer in
// which a line may match our text or the other allowed text, and the output
// may end with the invalid-input result where a line is open to it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check_cases.hpp"
#include "comparison.hpp"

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

// The case's description, followed by the open points it touches.
std::string description_with_open_points(const CheckCase& c);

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

// How often a run gave our answer and how often the other one, per point
// (lines, or for an invalid-input result the case).
struct Choices {
  std::array<std::size_t, kOpenPoints> ours{};
  std::array<std::size_t, kOpenPoints> other{};
  Choices& operator+=(const Choices& more);
};

struct Judgement {
  Verdict verdict;
  // The allowed answer nearest to the run: the reference's, with the other
  // lines that the run chose up to where it departs, or cut at an
  // invalid-input point where the run's output ends there. Its times are
  // the reference's.
  Outcome nearest;
  Choices choices;  // over the lines before the first departure
};

// The run against every answer that accepted allows (pass an empty
// AcceptedAnswers to ask for the reference's answer byte for byte).
Judgement judge_accepting(const Outcome& reference, const AcceptedAnswers& accepted,
                          const Outcome& actual);

}  // namespace factor::check
