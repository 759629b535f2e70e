// The ways a language's main program is found among a submission's
// sources, one row each: the rule's name in a language file, the function
// that finds the main, and whether the run command's {main} is a file of
// the build folder (its path) or a name (a class).
//
// To add a rule: its entry in MainRule (languages.hpp), its finder in
// main_rules.cpp and its row in kMainRules there; a language file then
// names it by the row's name (languages.cpp reads and writes it from the
// table); its cases in tests/factorcheck/submissions/submission_test.cpp
// (FindSubmission) and its line in the manual (man/factorcheck.1, LANGUAGES).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "languages.hpp"

namespace factor::check {

struct MainRuleRow {
  MainRule rule;
  const char* name;  // as a language file writes it: "java-class"
  // The main among sources (paths relative to folder, sorted): a class's
  // or a file's name; "" with problem set when none can be told. nullptr:
  // the rule needs none (the build makes the program).
  std::string (*find)(const std::string& folder, const std::vector<std::string>& sources,
                      std::string& problem);
  bool main_is_file;  // {main} stands for the main's path in the build folder
};

// Every rule, in the order of MainRule.
std::span<const MainRuleRow> main_rules();

// The row of rule.
const MainRuleRow& main_rule(MainRule rule);

// The row named name, or nullptr.
const MainRuleRow* main_rule_named(std::string_view name);

}  // namespace factor::check
