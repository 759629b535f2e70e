// The feedback files' names: the id and ".txt", what a file name cannot
// hold made '_', and a name that would pass 200 bytes cut at a character
// and told apart by the start of the id's hash.
#include <gtest/gtest.h>

#include <string>

#include "solution_report.hpp"

namespace {

using factor::check::feedback_file_name;
using factor::check::kFeedbackNameBytes;

TEST(FeedbackFileName, IsTheIdMadeAFileName) {
  EXPECT_EQ(feedback_file_name("alice"), "alice.txt");
  EXPECT_EQ(feedback_file_name(""), "_.txt");
  EXPECT_EQ(feedback_file_name(".hidden"), "_.hidden.txt");
  EXPECT_EQ(feedback_file_name("a/b\x01"), "a_b_.txt");
  const std::string longest(kFeedbackNameBytes - 4, 'x');
  EXPECT_EQ(feedback_file_name(longest), longest + ".txt");
}

TEST(FeedbackFileName, ALongIdIsCutAtACharacterAndKeptApart) {
  const std::string one_more(kFeedbackNameBytes - 3, 'x');
  const std::string a = feedback_file_name(one_more);
  EXPECT_EQ(a.size(), kFeedbackNameBytes) << a;
  EXPECT_EQ(a.substr(0, 10), "xxxxxxxxxx");
  EXPECT_EQ(a.substr(a.size() - 4), ".txt");
  const std::string b = feedback_file_name(std::string(253, 'x'));
  EXPECT_LE(b.size(), kFeedbackNameBytes);
  EXPECT_NE(a, b);
  // Two-byte characters (U+0159) are never split.
  std::string wide;
  while (wide.size() < 300) wide += "\xc5\x99";
  const std::string cut = feedback_file_name(wide);
  EXPECT_LE(cut.size(), kFeedbackNameBytes);
  const std::size_t dash = cut.rfind('-');
  ASSERT_NE(dash, std::string::npos);
  EXPECT_EQ(dash % 2, 0u) << cut;
}

}  // namespace
