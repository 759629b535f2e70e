// The case tables (names unique and fit for file names, no 0 inside an
// instance but its terminator) and the open points each case names.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check_cases.hpp"
#include "instance_generation.hpp"
#include "open_points.hpp"
#include "reference_answer.hpp"

namespace {

using testing_support::reference_answer;

TEST(CaseTables, NamesAreUniqueAndFitFileNames) {
  for (const auto target : {factor::check::Target::wordfactor, factor::check::Target::longfactor}) {
    std::set<std::string> names;
    auto cases = factor::check::edge_cases(target);
    for (auto& c : factor::check::large_cases(target, 1)) cases.push_back(c);
    for (const auto& c : cases) {
      EXPECT_TRUE(names.insert(c.name).second) << c.name;
      EXPECT_EQ(c.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
                std::string::npos)
          << c.name;
      EXPECT_EQ(c.description.find('\n'), std::string::npos) << c.name;
    }
    EXPECT_EQ(cases.front().name, "one");
    EXPECT_EQ(cases.back().kind, factor::check::CaseKind::large);
  }
  // The same seed gives the same large instances.
  EXPECT_EQ(factor::check::large_cases(factor::check::Target::longfactor, 9)[0].input,
            factor::check::large_cases(factor::check::Target::longfactor, 9)[0].input);
}

// U+202E and U+2067, which turn the direction of the text after them (in

// Whether a word of input reads as the number 0 (the terminator): an
// optional sign, then digits that are all zeros (0x10 reads as 0).
bool reads_as_zero(const std::string& word) {
  const std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  const std::size_t end = word.find_first_not_of("0123456789", digits);
  const std::string run = word.substr(digits, end == std::string::npos ? end : end - digits);
  return !run.empty() && run.find_first_not_of('0') == std::string::npos;
}

// Every instance, of every kind, ends at its last number, the only one that
// reads as 0: a 0 inside would cut the instance short. The edge cases
// whose point is what follows the terminator are the exceptions.
TEST(CaseTables, NoInstanceHasAZeroButItsTerminator) {
  const std::set<std::string> past_the_end = {"text_after_terminator"};
  for (const auto target : {factor::check::Target::wordfactor, factor::check::Target::longfactor}) {
    // name, input; the edge cases without a terminator are among them.
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& c : factor::check::edge_cases(target)) inputs.emplace_back(c.name, c.input);
    for (const unsigned seed : {1u, 2u, 3u, 2024u, 4000000000u}) {
      for (const auto& c : factor::check::large_cases(target, seed)) {
        inputs.emplace_back(c.name + " seed " + std::to_string(seed), c.input);
      }
    }
    for (unsigned seed = 0; seed < 300; ++seed) {
      inputs.emplace_back("seed-" + std::to_string(seed),
                          factor::check::generate_instance(target, seed));
    }
    for (const auto& [name, input] : inputs) {
      if (past_the_end.count(name) != 0) continue;
      std::istringstream words(input);
      std::vector<std::string> all;
      for (std::string word; words >> word;) all.push_back(word);
      std::size_t first_zero = 0;
      while (first_zero < all.size() && !reads_as_zero(all[first_zero])) ++first_zero;
      EXPECT_GE(first_zero + 1, all.size())
          << name << ": a 0 at word " << first_zero + 1 << " of " << all.size();
    }
  }
}

// The open points that each case says it touches are those found in our
// answer to it, and the edge cases touch each point of their program.
TEST(OpenPoints, EveryCaseNamesThePointsFoundInOurAnswer) {
  using factor::check::OpenPoint;
  for (const auto target : {factor::check::Target::wordfactor, factor::check::Target::longfactor}) {
    auto cases = factor::check::edge_cases(target);
    for (auto& c : factor::check::large_cases(target, 3)) cases.push_back(c);
    unsigned all = 0;
    for (const auto& c : cases) {
      const auto accepted =
          factor::check::accepted_answers(target, c.input, reference_answer(target, c.input));
      EXPECT_EQ(accepted.points, c.open_points) << c.name;
      all |= c.open_points;
      if (c.kind == factor::check::CaseKind::large && target == factor::check::Target::longfactor) {
        // within what is fixed: no line over 100 digits
        EXPECT_EQ(c.input.find_first_not_of("0123456789\n"), std::string::npos);
        std::size_t longest = 0, run = 0;
        for (const char ch : c.input) longest = std::max(longest, run = ch == '\n' ? 0 : run + 1);
        EXPECT_LE(longest, 100u) << c.name;
      }
    }
    const unsigned expected = target == factor::check::Target::wordfactor
                                  ? factor::check::bit(OpenPoint::out_of_range) |
                                        factor::check::bit(OpenPoint::factors_and_cofactor)
                                  : factor::check::bit(OpenPoint::long_line) |
                                        factor::check::bit(OpenPoint::factors_and_cofactor) |
                                        factor::check::bit(OpenPoint::one_with_zeros);
    EXPECT_EQ(all, expected);
  }
}

}  // namespace
