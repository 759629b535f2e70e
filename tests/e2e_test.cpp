// End-to-end runs of both built programs: program name, arguments and
// standard input against standard output, standard error and exit status;
// and generated instances fed back to their solvers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_support.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "test_names.hpp"

using testing_support::lines_of;
using testing_support::ProcessResult;
using testing_support::run_process;

namespace {

using namespace testing_support::programs;

// Both label arguments are "04" here, so the line on the required output ends in "of the 04". The
// name is echoed in the usage line, so a case that sets its own argv0 has to build its expected
// text from that same string, not from the program's path.
std::string word_help(const std::string& name) {
  return testing_support::help_text("04", "wordfactor 460 2018-11-02 07:43:57Z qx", "04", name);
}
// Unlike the word program, the two labels differ: the title and the generator line take "04b",
// which follows a literal "HW", while the line on the required output takes "HW04b" whole.
std::string long_help(const std::string& name) {
  return testing_support::help_text("04b", "longfactor 477 2018-11-21 19:49:42Z qx", "HW04b", name);
}

// One run and everything it must produce. The tables below fill the fields by position, and
// several neighbours are strings, so a swapped pair still compiles and fails only when the test
// runs.
struct Case {
  std::string name;  // the test's name: letters, digits and underscores
  std::string program;
  std::string argv0;  // empty: the program's path
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

// One fixture serves the three tables below, so a new case needs a row and no new test body.
class ProgramRun : public testing::TestWithParam<Case> {};

TEST_P(ProgramRun, GivesExactStreamsAndStatus) {
  const Case& c = GetParam();
  // A case with an argv0 of its own tests what the program does with its name, which is lost when
  // a wrapper starts it. Cases with an empty argv0 still run there.
  if (!c.argv0.empty() && testing_support::wrapper_active()) GTEST_SKIP() << "needs its own name";
  // The streams are captured apart and compared whole, so a missing line feed, or a message on the
  // wrong stream, fails the case. The checks are EXPECT rather than ASSERT, so one failing run
  // shows all its differences together.
  const ProcessResult got = run_process(c.program, c.argv0, c.args, c.input);
  EXPECT_FALSE(got.timed_out) << "no answer within the time limit";
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.err, c.err);
  EXPECT_EQ(got.status, c.status);
}

// GoogleTest needs names that are unique within one instantiation. "reports" and "help" may
// therefore stand in both the Wordfactor and the Longfactor table, whose prefixes keep them apart.
std::string case_name(const testing::TestParamInfo<Case>& info) { return info.param.name; }

const std::string kError = "Error: Chybny vstup!\n";
// The two basic forms of a report: 12 = 2 * 2 * 3 gives "2^2 x 3", with no exponent written for
// the single 3, and 1, which has no prime factor, gives a plain "1".
const std::string kReport12And1 =
    "Prvociselny rozklad cisla 12 je:\n2^2 x 3\nPrvociselny rozklad cisla 1 je:\n1\n";
// The long program repeats a number as it was typed, so the leading zeros of 0001000003 stay in
// both lines. A number without a small factor is written as "1 x" and the number itself. This
// constant is built from the one above and must stay below it, since constants of one file are
// initialized in order.
const std::string kLongReports =
    kReport12And1 + "Prvociselny rozklad cisla 0001000003 je:\n1 x 0001000003\n";
const std::string kLongInput = "12\n1\n0001000003\n";

// Numbers may be separated by blanks or line feeds, and a 0 must end them. Reports written before
// an error stay on standard output: "12 1 x 5 0" gives the reports of 12 and 1, then the error and
// status 100, and 5 is never reached. Help goes to standard error with status 0, wins over
// -generate in either order, and leaves the input unreported. Arguments that merely resemble an
// option change nothing.
INSTANTIATE_TEST_SUITE_P(
    Wordfactor, ProgramRun,
    testing::Values(
        Case{"reports", kWordfactor, "", {}, "12\n1\n0\n", kReport12And1, "", 0},
        Case{"terminator_alone", kWordfactor, "", {}, "0\n", "", "", 0},
        Case{"empty_input", kWordfactor, "", {}, "", "", kError, 100},
        Case{"letter_after_numbers", kWordfactor, "", {}, "12 1 x 5 0", kReport12And1, kError, 100},
        Case{"no_terminator", kWordfactor, "", {}, "12\n1\n", kReport12And1, kError, 100},
        Case{
            "negative_after_numbers", kWordfactor, "", {}, "12 1 -3 0", kReport12And1, kError, 100},
        Case{"help", kWordfactor, "", {"-h"}, "12\n0\n", "", word_help(kWordfactor), 0},
        Case{"help_before_generate",
             kWordfactor,
             "./bin/wordfactor",
             {"-h", "-generate"},
             "",
             "",
             word_help("./bin/wordfactor"),
             0},
        Case{"help_after_generate",
             kWordfactor,
             "/abs/wordfactor",
             {"-generate", "-h"},
             "",
             "",
             word_help("/abs/wordfactor"),
             0},
        Case{"help_under_generator_name",
             kWordfactor,
             "generate",
             {"-h"},
             "",
             "",
             word_help("generate"),
             0},
        Case{"help_among_other_arguments",
             kWordfactor,
             "",
             {"x", "-h", "y"},
             "",
             "",
             word_help(kWordfactor),
             0},
        Case{"lookalike_arguments_ignored",
             kWordfactor,
             "",
             {"--generate", "-generate=1", "-H", "--help", "-hh", "generate"},
             "12 1 0",
             kReport12And1,
             "",
             0}),
    case_name);

// The long program is stricter about its lines: a blank after 12, a carriage return, or a final 0
// without its line feed is an error with status 100, after the reports of the earlier lines. A
// line of several zeros ends the input just as "0" does, so the garbage after "000" is never read.
INSTANTIATE_TEST_SUITE_P(
    Longfactor, ProgramRun,
    testing::Values(
        Case{"reports", kLongfactor, "", {}, kLongInput + "0\n", kLongReports, "", 0},
        Case{"zero_line_ends_before_garbage", kLongfactor, "", {}, "000\nabc\n", "", "", 0},
        Case{"empty_input", kLongfactor, "", {}, "", "", kError, 100},
        Case{"terminator_without_line_feed", kLongfactor, "", {}, "0", "", kError, 100},
        Case{"trailing_blank",
             kLongfactor,
             "",
             {},
             kLongInput + "12 \n0\n",
             kLongReports,
             kError,
             100},
        Case{"no_terminator", kLongfactor, "", {}, kLongInput, kLongReports, kError, 100},
        Case{"crlf_line", kLongfactor, "", {}, kLongInput + "5\r\n0\n", kLongReports, kError, 100},
        Case{"help", kLongfactor, "", {"-h"}, "12\n0\n", "", long_help(kLongfactor), 0},
        Case{"help_after_generate",
             kLongfactor,
             "./longfactor",
             {"-generate", "-h"},
             "",
             "",
             long_help("./longfactor"),
             0},
        Case{"help_under_generator_name",
             kLongfactor,
             "/usr/bin/generate",
             {"-h"},
             "",
             "",
             long_help("/usr/bin/generate"),
             0},
        Case{"lookalike_arguments_ignored",
             kLongfactor,
             "",
             {"--generate", "-H", "--help", "-hh"},
             kLongInput + "0\n",
             kLongReports,
             "",
             0}),
    case_name);

// One-word values at the top of the unsigned range, and longer numbers whose
// cofactor falls there: the word kernel's square-root bound must not wrap.
#define HEADER(n) "Prvociselny rozklad cisla " n " je:\n"
// A cofactor is printed undivided even when it is composite: 18446744030759878681 is the square of
// 4294967291, which is too large a factor to be searched for. The hundred-digit number is (2^64 -
// 1) * 10^80, so its own factor 5 joins the 80 from the power of ten as 5^81. "1 x" is written
// before a cofactor only when no smaller factor precedes it, as twice the largest prime shows.
INSTANTIATE_TEST_SUITE_P(
    LongfactorTopOfAWord, ProgramRun,
    testing::Values(
        Case{"two_to_64_minus_1",
             kLongfactor,
             "",
             {},
             "18446744073709551615\n0\n",
             HEADER("18446744073709551615") "3 x 5 x 17 x 257 x 641 x 65537 x 6700417\n",
             "",
             0},
        Case{"two_to_64_minus_2",
             kLongfactor,
             "",
             {},
             "18446744073709551614\n0\n",
             HEADER("18446744073709551614") "2 x 7^2 x 73 x 127 x 337 x 92737 x 649657\n",
             "",
             0},
        Case{"two_to_64",
             kLongfactor,
             "",
             {},
             "18446744073709551616\n0\n",
             HEADER("18446744073709551616") "2^64\n",
             "",
             0},
        Case{"largest_prime_below_2_to_64",
             kLongfactor,
             "",
             {},
             "18446744073709551557\n0\n",
             HEADER("18446744073709551557") "1 x 18446744073709551557\n",
             "",
             0},
        Case{"square_of_2_to_32_minus_1",
             kLongfactor,
             "",
             {},
             "18446744065119617025\n0\n",
             HEADER("18446744065119617025") "3^2 x 5^2 x 17^2 x 257^2 x 65537^2\n",
             "",
             0},
        Case{"twice_the_largest_prime_below_2_to_64",
             kLongfactor,
             "",
             {},
             "36893488147419103114\n0\n",
             HEADER("36893488147419103114") "2 x 18446744073709551557\n",
             "",
             0},
        Case{"two_large_table_primes_and_a_prime_below_2_to_64",
             kLongfactor,
             "",
             {},
             "18446043104020238228355143905849\n0\n",
             HEADER("18446043104020238228355143905849") "999979 x 999983 x 18446744073709551557\n",
             "",
             0},
        Case{"smooth_part_and_the_square_of_a_prime_below_2_to_32",
             kLongfactor,
             "",
             {},
             "4700303575717931143117406208\n0\n",
             HEADER("4700303575717931143117406208") "2^20 x 3^5 x 18446744030759878681\n",
             "",
             0},
        Case{
            "hundred_digits_whose_rest_is_2_to_64_minus_1",
            kLongfactor,
            "",
            {},
            "1844674407370955161500000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000\n0\n",
            HEADER("1844674407370955161500000000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000") "2^80 x 3 x 5^81 x 17 x 257 x 641 x 65537 x 6700417\n",
            "",
            0},
        Case{"power_of_two_times_two_primes_below_2_to_32",
             kLongfactor,
             "",
             {},
             "23384026077515053642838919203752165625732282712064\n0\n",
             HEADER("23384026077515053642838919203752165625732282712064") "2^100 x "
                                                                          "18446743979220271189\n",
             "",
             0}),
    case_name);
#undef HEADER

// The long generator's trail: the announcement, then per number one or more
// dots and its ordinal, then a line feed.
void expect_trail(const std::string& err, std::size_t numbers) {
  // For two numbers the whole text could be the two announcement lines ending in "2 possibly large
  // numbers", followed by "..1.2" and a line feed. One number takes the singular.
  const std::string head = "Generate a random instance for HW04b\nGenerate " +
                           std::to_string(numbers) + " possibly large " +
                           (numbers == 1 ? "number" : "numbers");
  // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
  // remaining checks.
  ASSERT_EQ(err.substr(0, head.size()), head) << err;
  std::size_t at = head.size();
  for (std::size_t i = 1; i <= numbers; ++i) {
    const std::size_t dots = err.find_first_not_of('.', at);
    // The search stops where it began when no dot is there, so a strict comparison demands at
    // least one dot before each ordinal.
    ASSERT_GT(dots, at) << err;
    const std::string ordinal = std::to_string(i);
    ASSERT_EQ(err.substr(dots, ordinal.size()), ordinal) << err;
    at = dots + ordinal.size();
  }
  // Whatever follows the last ordinal must be exactly one line feed, which also catches a trail
  // that counts further than the instance has numbers.
  EXPECT_EQ(err.substr(at), "\n") << err;
}

struct GeneratorRun {
  std::string solver;  // the program that must solve the instance
  std::string path;    // what is run to generate it
  std::string argv0;
  std::vector<std::string> args;
};

class Generator : public testing::TestWithParam<GeneratorRun> {};

TEST_P(Generator, WritesAnInstanceItsSolverFactorsCompletely) {
  const GeneratorRun& g = GetParam();
  // Where argv0 differs from the path, the name alone has to switch the program to generating, so
  // the row is pointless if a wrapper replaces that name.
  if (g.argv0 != g.path && testing_support::wrapper_active()) GTEST_SKIP() << "needs its own name";
  const bool long_numbers = g.solver == kLongfactor;
  // The instances are random, so each row is sampled three times; the checks below are therefore
  // bounds and not fixed text.
  for (int run = 0; run < 3; ++run) {
    const ProcessResult got = run_process(g.path, g.argv0, g.args, "");
    EXPECT_EQ(got.status, 0);
    // 1 to 15 (or 1 to 5) positive numbers without leading zeros, then 0.
    const std::vector<std::string> lines = lines_of(got.out);
    // At least one number and the closing 0. This and the next check are ASSERTs because the code
    // below relies on there being a last line.
    ASSERT_GE(lines.size(), 2u);
    ASSERT_LE(lines.size(), long_numbers ? 6u : 16u);
    // A missing final line feed fails here too, because lines_of would then return "0<no
    // newline>".
    EXPECT_EQ(lines.back(), "0");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i];
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line[0], '0') << line;
      EXPECT_TRUE(
          std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }));
      if (long_numbers) {
        EXPECT_GE(line.size(), 12u);
        EXPECT_LE(line.size(), 98u);
      }
    }
    // The long trail must count exactly the numbers of the instance, so the closing 0 is taken off
    // the line count. The word generator writes its announcement and nothing more.
    if (long_numbers) {
      expect_trail(got.err, lines.size() - 1);
    } else {
      EXPECT_EQ(got.err, "Generate a random instance for HW04\n");
    }

    // The instance goes in byte for byte, and the solver runs under its own path without
    // arguments, so that it solves rather than generates.
    const ProcessResult solved = run_process(g.solver, "", {}, got.out);
    EXPECT_EQ(solved.status, 0);
    EXPECT_EQ(solved.err, "");
    // Each number yields two lines, its heading and its factors, and the closing 0 yields none: an
    // instance of 3 numbers has 4 lines and must give 6.
    EXPECT_EQ(lines_of(solved.out).size(), 2 * (lines.size() - 1));
    // A factor line that begins with "1 x " belongs to a number in which no small factor was
    // found, which the generators must not produce.
    EXPECT_EQ(solved.out.find("\n1 x "), std::string::npos) << solved.out;
  }
}

// Generating is switched on by the argument, at any position and even repeated, or by the name.
// The whole of argv0 is searched for "gener", folders included, so "/opt/generic/wordfactor"
// generates although its last part is the plain program name.
INSTANTIATE_TEST_SUITE_P(
    Modes, Generator,
    testing::Values(GeneratorRun{kWordfactor, kWordfactor, kWordfactor, {"-generate"}},
                    GeneratorRun{kWordfactor, kWordfactor, kWordfactor, {"-generate", "-generate"}},
                    GeneratorRun{kWordfactor, kWordfactor, kWordfactor, {"--verbose", "-generate"}},
                    GeneratorRun{kWordfactor, kWordLink, kWordLink, {}},
                    GeneratorRun{kWordfactor, kWordfactor, "/opt/generic/wordfactor", {}},
                    GeneratorRun{kLongfactor, kLongfactor, kLongfactor, {"-generate"}},
                    GeneratorRun{
                        kLongfactor, kLongfactor, kLongfactor, {"x", "-generate", "-generate"}},
                    GeneratorRun{kLongfactor, kLongLink, kLongLink, {}},
                    GeneratorRun{kLongfactor, kLongfactor, "/opt/generic/longfactor", {}}),
    [](const testing::TestParamInfo<GeneratorRun>& info) {
      std::string words = info.param.solver == kWordfactor ? "word " : "long ";
      // Keeps what follows the last slash. Without a slash, rfind gives npos, and adding 1 wraps
      // to 0, so the whole name is kept.
      words += info.param.argv0.substr(info.param.argv0.rfind('/') + 1);
      for (const std::string& arg : info.param.args) words += " " + arg;
      return testing_support::readable_name(info.index, words);
    });

}  // namespace
