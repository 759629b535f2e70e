// The cases that factorcheck runs a solution on, in the order it runs them:
// a fixed table of named edge cases for each program, instances generated
// from seeds exactly as the program's generator writes them, and a few large
// instances for timing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "open_points.hpp"
#include "target.hpp"

namespace factor::check {

enum class CaseKind { edge, generated, large };
inline constexpr std::size_t kCaseKinds = 3;

// The name of a kind of case in reports and files: edge, generated, large.
const char* case_kind_id(CaseKind kind);
std::optional<CaseKind> case_kind_from_id(const std::string& id);

struct CheckCase {
  CaseKind kind;
  std::string name;            // a short name, usable in file names
  std::string description;     // one line, for the report and --list
  std::string input;           // standard input of the run
  unsigned seed = 0;           // generated: rand's seed; large: the seed of its numbers
  OpenPoints open_points = 0;  // the open points it touches
};

// The case's description, followed by the open points it touches.
std::string description_with_open_points(const CheckCase& c);

// The fixed table of edge cases of the program, in their order.
std::vector<CheckCase> edge_cases(Target target);

// The generated instance for seed, without its input (generate_instance
// gives it).
CheckCase generated_case(unsigned seed);

// A few large instances, thousands of numbers for wordfactor and 50 long
// ones for longfactor, hard and random ones mixed, drawn from a
// generator seeded with base_seed (not from rand), so that a seed repeats them.
std::vector<CheckCase> large_cases(Target target, unsigned base_seed);

}  // namespace factor::check
