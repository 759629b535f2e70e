// Mode selection of the shared front end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_end.hpp"
#include "test_names.hpp"

namespace {

using factor::Mode;

// One row of the table: argv as main would receive it, program name first, and the mode it must
// select.
struct ModeCase {
  std::vector<const char*> argv;
  Mode mode;
};

class SelectMode : public testing::TestWithParam<ModeCase> {};

TEST_P(SelectMode, FollowsNameAndArguments) {
  const ModeCase& c = GetParam();
  // The vector holds no closing null pointer, so the count passed here is the only bound on the
  // words.
  EXPECT_EQ(factor::select_mode(static_cast<int>(c.argv.size()), c.argv.data()), c.mode);
}

// The rows fix that argv[0] counts with its directories and case-sensitively
// ("/opt/generic/longfactor" generates, "Generate" solves), that -h beats -generate in either
// order, and that "-h" as the program name is no option.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectMode,
    testing::Values(
        ModeCase{{"wordfactor"}, Mode::solve}, ModeCase{{"generate"}, Mode::generate},
        ModeCase{{"/opt/generic/longfactor"}, Mode::generate},
        ModeCase{{"wordfactor-generate"}, Mode::generate}, ModeCase{{"Generate"}, Mode::solve},
        ModeCase{{"wordfactor", "-generate"}, Mode::generate},
        ModeCase{{"wordfactor", "-generate", "-generate"}, Mode::generate},
        ModeCase{{"wordfactor", "-h", "-generate"}, Mode::help},
        ModeCase{{"wordfactor", "-generate", "-h"}, Mode::help},
        ModeCase{{"generate", "-h"}, Mode::help},
        ModeCase{{"wordfactor", "--generate", "-generate=1", "-H", "--help", "-hh", "generate"},
                 Mode::solve},
        ModeCase{{"wordfactor", "junk", "-generate"}, Mode::generate},
        ModeCase{{"-h"}, Mode::solve}, ModeCase{{"", "-h"}, Mode::help}),
    [](const testing::TestParamInfo<ModeCase>& info) {
      std::string words;
      for (const char* word : info.param.argv) words += std::string(word) + " ";
      // GoogleTest needs unique names without characters such as "-" or "/", so the raw words
      // cannot serve directly.
      return testing_support::readable_name(info.index, words);
    });

TEST(SelectMode, EmptyArgumentVectorSelectsTheSolver) {
  // With a count of 0, argv[0] is the null terminator, so there is no name to read.
  const char* const argv[] = {nullptr};
  EXPECT_EQ(factor::select_mode(0, argv), Mode::solve);
}

}  // namespace
