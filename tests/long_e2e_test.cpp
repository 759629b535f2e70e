// End-to-end runs of the built longfactor: program name, arguments and
// standard input against standard output, standard error and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_support.hpp"
#include "run_process.hpp"

using testing_support::lines_of;
using testing_support::ProcessResult;
using testing_support::run_process;

namespace {

// Runs the built program as a child process and compares what it writes and its exit status with
// fixed expectations. One table drives the solver and the help text, giving exact streams for each
// row. A second table starts the generator, checks the shape of its instance and progress trail,
// then feeds that instance back to the solver.
const std::string kProgram = LONGFACTOR_PATH;
const std::string kLink = LONGFACTOR_LINK_PATH;

// The help quotes the name the program was started under, so a row expects its own argv0 here, or
// kProgram where argv0 is empty.
std::string help_text(const std::string& name) {
  return testing_support::help_text("04b", "longfactor 477 2018-11-21 19:49:42Z qx", "HW04b", name);
}

struct Case {
  // Empty means no special name: the program then sees its own path, as the plain -h row shows.
  std::string argv0;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

class LongfactorRun : public testing::TestWithParam<Case> {};

TEST_P(LongfactorRun, GivesExactStreamsAndStatus) {
  const Case& c = GetParam();
  // Rows that set argv0 depend on the program seeing exactly that name, so they are skipped under
  // a wrapper.
  if (!c.argv0.empty() && testing_support::wrapper_active()) GTEST_SKIP() << "needs its own name";
  const ProcessResult got = run_process(kProgram, c.argv0, c.args, c.input);
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.err, c.err);
  EXPECT_EQ(got.status, c.status);
}

const std::string kError = "Error: Chybny vstup!\n";
// Typed leading zeros are kept, both in the heading and in the cofactor after "1 x".
const std::string kReports =
    "Prvociselny rozklad cisla 12 je:\n2^2 x 3\nPrvociselny rozklad cisla 1 je:\n1\n"
    "Prvociselny rozklad cisla 0001000003 je:\n1 x 0001000003\n";

// Reports made before a bad line still reach standard output, and the status is then 100. Input
// must end with a zero line complete with its line feed, so "0" alone fails, while text after
// "000\n" is ignored. -h wins over -generate, and near misses such as --generate leave the program
// solving.
INSTANTIATE_TEST_SUITE_P(
    Table, LongfactorRun,
    testing::Values(
        Case{"", {}, "12\n1\n0001000003\n0\n", kReports, "", 0},
        Case{"", {}, "000\nabc\n", "", "", 0}, Case{"", {}, "", "", kError, 100},
        Case{"", {}, "0", "", kError, 100},
        Case{"", {}, "12\n1\n0001000003\n12 \n0\n", kReports, kError, 100},
        Case{"", {}, "12\n1\n0001000003\n", kReports, kError, 100},
        Case{"", {}, "12\n1\n0001000003\n5\r\n0\n", kReports, kError, 100},
        Case{"", {"-h"}, "12\n0\n", "", help_text(kProgram), 0},
        Case{"./longfactor", {"-generate", "-h"}, "", "", help_text("./longfactor"), 0},
        Case{"/usr/bin/generate", {"-h"}, "", "", help_text("/usr/bin/generate"), 0},
        Case{
            "", {"--generate", "-H", "--help", "-hh"}, "12\n1\n0001000003\n0\n", kReports, "", 0}));

// The trail: the announcement, then per number one or more dots and its
// ordinal, then a line feed.
void expect_trail(const std::string& err, std::size_t numbers) {
  const std::string head = "Generate a random instance for HW04b\nGenerate " +
                           std::to_string(numbers) + " possibly large " +
                           (numbers == 1 ? "number" : "numbers");
  ASSERT_EQ(err.substr(0, head.size()), head) << err;
  std::size_t at = head.size();
  for (std::size_t i = 1; i <= numbers; ++i) {
    // For two numbers the rest may read "...1.2\n": the dots end where ordinal 1 starts, and the
    // next search begins just after it.
    const std::size_t dots = err.find_first_not_of('.', at);
    ASSERT_GT(dots, at) << err;
    const std::string ordinal = std::to_string(i);
    ASSERT_EQ(err.substr(dots, ordinal.size()), ordinal) << err;
    at = dots + ordinal.size();
  }
  // Just the line feed may remain, so an extra dot or ordinal fails here.
  EXPECT_EQ(err.substr(at), "\n") << err;
}

struct GeneratorRun {
  std::string path;
  std::string argv0;
  std::vector<std::string> args;
};

class LongfactorGenerator : public testing::TestWithParam<GeneratorRun> {};

TEST_P(LongfactorGenerator, WritesAnInstanceItsSolverFactorsCompletely) {
  const GeneratorRun& g = GetParam();
  if (g.argv0 != g.path && testing_support::wrapper_active()) GTEST_SKIP() << "needs its own name";
  for (int run = 0; run < 3; ++run) {
    const ProcessResult got = run_process(g.path, g.argv0, g.args, "");
    EXPECT_EQ(got.status, 0);
    const std::vector<std::string> lines = lines_of(got.out);
    // One to five numbers plus the closing zero; the lower bound also guards back() and the
    // subtractions below.
    ASSERT_GE(lines.size(), 2u);
    ASSERT_LE(lines.size(), 6u);
    EXPECT_EQ(lines.back(), "0");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_GE(lines[i].size(), 12u);
      EXPECT_LE(lines[i].size(), 98u);
      EXPECT_NE(lines[i][0], '0');
    }
    expect_trail(got.err, lines.size() - 1);

    // The closing zero in got.out is what lets the solver end with status 0.
    const ProcessResult solved = run_process(kProgram, "", {}, got.out);
    EXPECT_EQ(solved.status, 0);
    EXPECT_EQ(solved.err, "");
    EXPECT_EQ(lines_of(solved.out).size(), 2 * (lines.size() - 1));
    // The leading line feed ties the match to a line start, so "11 x 13" does not count.
    EXPECT_EQ(solved.out.find("\n1 x "), std::string::npos) << solved.out;
  }
}

// The last row has neither an argument nor a telling file name, so the directory part of argv0
// must select the generator.
INSTANTIATE_TEST_SUITE_P(Modes, LongfactorGenerator,
                         testing::Values(GeneratorRun{kProgram, kProgram, {"-generate"}},
                                         GeneratorRun{
                                             kProgram, kProgram, {"x", "-generate", "-generate"}},
                                         GeneratorRun{kLink, kLink, {}},
                                         GeneratorRun{kProgram, "/opt/generic/longfactor", {}}));

}  // namespace
