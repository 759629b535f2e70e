// Points: a solution's score from its passes per group of cases (edge
// cases, generated instances, large instances), each group worth its weight
// and shared out in proportion to the cases passed there.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "check_cases.hpp"

namespace factor::check {

// The points of each group, in the order of CaseKind.
struct Weights {
  std::array<unsigned, kCaseKinds> of = {30, 50, 20};
};
inline constexpr unsigned kMaxWeight = 10000;  // of one group, so that sums stay exact

// A score in hundredths of a point, with the most it could have been.
struct Score {
  long long hundredths = 0;
  long long max_hundredths = 0;  // the weights of the groups that have cases
};

// The score of passed[k] of cases[k] per group: each group with cases
// gives weight * passed / cases, rounded down to the hundredth (so that a
// group's whole weight needs every case of it passed); the score is their
// sum. A group without cases gives nothing and is left out of the most.
// A solution that could not run scores 0: its callers pass no passes.
Score score_of(const Weights& weights, const std::array<std::size_t, kCaseKinds>& passed,
               const std::array<std::size_t, kCaseKinds>& cases);

// hundredths as a decimal with two places: 8750 -> "87.50".
std::string points_text(long long hundredths);

// Parses "E,G,L" (whole numbers, each at most kMaxWeight, not all 0) into
// weights; false when it is not that.
bool parse_weights(const std::string& text, Weights& weights);

// The weights as "E,G,L", as --weights takes them.
std::string weights_text(const Weights& weights);

}  // namespace factor::check
