// End-to-end runs of the built wordfactor: program name, arguments and
// standard input against standard output, standard error and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_support.hpp"
#include "run_process.hpp"

using testing_support::ProcessResult;
using testing_support::run_process;

namespace {

// Runs the built program as a child process and compares what it writes and returns with exact
// expectations. One table covers solving, input faults and help. A second group starts the
// generator in several ways, checks the form of each instance and feeds it back to the solver, so
// the two modes check each other.
const std::string kProgram = WORDFACTOR_PATH;
const std::string kLink = WORDFACTOR_LINK_PATH;

std::string help_text(const std::string& name) {
  return testing_support::help_text("04", "wordfactor 460 2018-11-02 07:43:57Z qx", "04", name);
}

// One run and its expected results. With an empty argv0 the help is expected to name kProgram;
// otherwise it names argv0 exactly as given.
struct Case {
  std::string argv0;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

class WordfactorRun : public testing::TestWithParam<Case> {};

TEST_P(WordfactorRun, GivesExactStreamsAndStatus) {
  const Case& c = GetParam();
  if (!c.argv0.empty() && testing_support::wrapper_active()) GTEST_SKIP() << "needs its own name";
  const ProcessResult got = run_process(kProgram, c.argv0, c.args, c.input);
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.err, c.err);
  EXPECT_EQ(got.status, c.status);
}

const std::string kError = "Error: Chybny vstup!\n";
const std::string kReport12And1 =
    "Prvociselny rozklad cisla 12 je:\n2^2 x 3\nPrvociselny rozklad cisla 1 je:\n1\n";

// Reports written before a fault stay on standard output, and input that ends without a 0 is a
// fault too. An -h at any position wins, even over -generate, and no number is solved. The last
// case holds near misses of the two options, which are ignored, so its input is solved as usual.
INSTANTIATE_TEST_SUITE_P(
    Table, WordfactorRun,
    testing::Values(
        Case{"", {}, "12\n1\n0\n", kReport12And1, "", 0}, Case{"", {}, "0\n", "", "", 0},
        Case{"", {}, "", "", kError, 100}, Case{"", {}, "12 1 x 5 0", kReport12And1, kError, 100},
        Case{"", {}, "12\n1\n", kReport12And1, kError, 100},
        Case{"", {}, "12 1 -3 0", kReport12And1, kError, 100},
        Case{"", {"-h"}, "12\n0\n", "", help_text(kProgram), 0},
        Case{"./bin/wordfactor", {"-h", "-generate"}, "", "", help_text("./bin/wordfactor"), 0},
        Case{"/abs/wordfactor", {"-generate", "-h"}, "", "", help_text("/abs/wordfactor"), 0},
        Case{"generate", {"-h"}, "", "", help_text("generate"), 0},
        Case{"", {"x", "-h", "y"}, "", "", help_text(kProgram), 0},
        Case{"",
             {"--generate", "-generate=1", "-H", "--help", "-hh", "generate"},
             "12 1 0",
             kReport12And1,
             "",
             0}));

// An instance as the generator writes it: 1 to 15 positive numbers without
// leading zeros, then the line 0.
void expect_word_instance(const std::string& text) {
  const std::vector<std::string> lines = testing_support::lines_of(text);
  // The size is asserted before back() is called, as emptiness is before line[0] below. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_GE(lines.size(), 2u);
  ASSERT_LE(lines.size(), 16u);
  EXPECT_EQ(lines.back(), "0");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line[0], '0') << line;
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }));
  }
}

void expect_solved_completely(const std::string& instance) {
  const ProcessResult solved = run_process(kProgram, "", {}, instance);
  EXPECT_EQ(solved.status, 0);
  EXPECT_EQ(solved.err, "");
  // The closing 0 has a line but no report, hence the 1 taken off. Each number gives a header and
  // a factor line: "12\n1\n0\n" has three newlines, so two numbers and four lines of output.
  const auto numbers = std::count(instance.begin(), instance.end(), '\n') - 1;
  EXPECT_EQ(std::count(solved.out.begin(), solved.out.end(), '\n'), 2 * numbers);
  // A factor line starting with "1 x " belongs to a number that none of the solver's primes
  // divides. The report of 1 itself is a bare "1" and does not match.
  EXPECT_EQ(solved.out.find("\n1 x "), std::string::npos) << solved.out;
}

struct GeneratorRun {
  std::string path;
  std::string argv0;
  std::vector<std::string> args;
};

class WordfactorGenerator : public testing::TestWithParam<GeneratorRun> {};

TEST_P(WordfactorGenerator, WritesAnInstanceItsSolverFactorsCompletely) {
  const GeneratorRun& g = GetParam();
  if (g.argv0 != g.path && testing_support::wrapper_active()) GTEST_SKIP() << "needs its own name";
  // Instances are random, so several are drawn for each way of starting the generator.
  for (int run = 0; run < 5; ++run) {
    const ProcessResult got = run_process(g.path, g.argv0, g.args, "");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "Generate a random instance for HW04\n");
    expect_word_instance(got.out);
    expect_solved_completely(got.out);
  }
}

// The last two runs pass no arguments, so the name alone must select the generator. The very last
// starts the same file as the solver runs do, with only argv0 changed.
INSTANTIATE_TEST_SUITE_P(
    Modes, WordfactorGenerator,
    testing::Values(GeneratorRun{kProgram, kProgram, {"-generate"}},
                    GeneratorRun{kProgram, kProgram, {"-generate", "-generate"}},
                    GeneratorRun{kProgram, kProgram, {"--verbose", "-generate"}},
                    GeneratorRun{kLink, kLink, {}},
                    GeneratorRun{kProgram, "/opt/generic/wordfactor", {}}));

}  // namespace
