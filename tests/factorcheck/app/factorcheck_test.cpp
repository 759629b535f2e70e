// factorcheck end to end: our own programs pass; the cases it writes are
// the generator's instances and the reference's answers; a table of faulty
// solutions, each caught by the right case and the first differing line;
// usage and setup errors; time limits and output caps that leave no process
// behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check_support.hpp"
#include "emulator_skip.hpp"
#include "file_text.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "temporary_folder.hpp"

using testing_support::check;
using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::run_process;
using testing_support::TemporaryFolder;

namespace {

using namespace testing_support::programs;

// Runs factorcheck as a child process and judges it by what a user sees: exit status, standard
// output and standard error. Status 0 means that the checked solution passed, 1 that a case
// failed, and 2 a usage error or a failed write. Single tests cover whole features, while three
// tables (correct solutions, faulty ones, usage errors) each feed one parameterized test that
// builds the command line from a row and looks for that row's text in the output. Files go to
// temporary folders local to each test, so no test relies on what another left behind or on the
// order they run in.
TEST(Factorcheck, OurOwnProgramsPassEveryCase) {
  // Only the first element spells out std::pair; the type of the whole list is deduced from it, so
  // the second can be a bare brace pair.
  for (const auto& [name, path] :
       {std::pair{"wordfactor", kWordfactor}, {"longfactor", kLongfactor}}) {
    const ProcessResult got = check({"--seed", "7", "--count", "60", name, path});
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, 0) << got.out << got.err;
    // The blank before the 0 matters: without it, "10 failed (seed 7)" would match as well.
    EXPECT_NE(got.out.find(" 0 failed (seed 7)\n"), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("generated instances  60 passed, 0 failed"), std::string::npos)
        << got.out;
    // The search is case-sensitive, so the lower-case "0 failed" of the summary does not trip it;
    // "FAIL" heads the report of a failing case.
    EXPECT_EQ(got.out.find("FAIL"), std::string::npos) << got.out;
    EXPECT_EQ(got.err, "");  // no progress line when standard error is not a terminal
  }
}

// One row of the table of correct solutions. The test runs it twice, first with the default
// options and then with --strict, and both texts are looked up as substrings of the report.
struct Correct {
  std::string name;
  std::string target;
  std::vector<std::string> choices;  // arguments of correct_solution after the target
  std::string choice_line;           // in the section "choices on open points"
  std::string strict_failure;        // the first case --strict fails, or empty
};

// Holds no state; it only ties the table below to the TEST_P that reads it.
class CorrectSolution : public testing::TestWithParam<Correct> {};

// Each correct solution passes with the default options, whatever it chose
// on the open points; the report names its choice, and --strict fails it
// where it chose otherwise than we do.
TEST_P(CorrectSolution, PassesAndItsChoiceIsNamed) {
  const Correct& c = GetParam();
  // The target is given twice for two readers: the first tells factorcheck which program to check
  // against, the second is the first argument of correct_solution itself. Whatever follows
  // kCorrect goes to the solution, so the choices can simply be appended.
  std::vector<std::string> args = {"--seed", "5", "--count", "5", c.target, kCorrect, c.target};
  args.insert(args.end(), c.choices.begin(), c.choices.end());
  const ProcessResult got = check(args);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_NE(got.out.find("Choices on open points"), std::string::npos) << got.out;
  EXPECT_NE(got.out.find(c.choice_line), std::string::npos) << got.out;
  // Put at the front because a word appended after the command would reach the solution instead of
  // factorcheck. Everything else stays, the seed included, so both runs judge the same cases.
  args.insert(args.begin(), "--strict");
  const ProcessResult strict = check(args);
  // An empty strict_failure means that the solution chose as ours does on every point --strict
  // looks at, so it must pass there too.
  EXPECT_EQ(strict.status, c.strict_failure.empty() ? 0 : 1) << strict.out << strict.err;
  if (!c.strict_failure.empty()) {
    EXPECT_NE(strict.out.find("FAIL edge case"), std::string::npos) << strict.out;
    // The quotes are part of the match, so that a name does not match inside a longer one: 'one'
    // is not found in 'one_with_a_leading_zero'.
    EXPECT_NE(strict.out.find("'" + c.strict_failure + "'"), std::string::npos) << strict.out;
  }
}

// The runs of blanks in the choice lines are the report's own column alignment, so a change to its
// layout or wording has to be made here too. Rows with an empty last field are those whose choice
// line ends in "as ours"; the others end in "where ours is" and name the edge case that --strict
// then fails.
INSTANTIATE_TEST_SUITE_P(
    Table, CorrectSolution,
    testing::Values(
        Correct{"plain",
                "wordfactor",
                {},
                "a value beyond 2^63 - 1:             read as 2^63 - 1, as ours",
                ""},
        Correct{"cofactor_one",
                "wordfactor",
                {"cofactor_one"},
                "factors and a cofactor on one line:  \"2 x 1 x 1000003\", where ours is",
                "product_across_the_bound"},
        Correct{"reject_range",
                "wordfactor",
                {"reject_range"},
                "a value beyond 2^63 - 1:             invalid input, where ours is",
                "huge_value_saturates"},
        // the straightforward method: digit arrays and every divisor to 999,999
        Correct{"straightforward",
                "longfactor",
                {},
                "a line of more than 100 digits:      factorized like any line, as ours",
                ""},
        Correct{"primes_only",
                "longfactor",
                {"primes_only"},
                "1 typed with leading zeros:          \"1\", as ours",
                ""},
        Correct{"cofactor_one",
                "longfactor",
                {"primes_only", "cofactor_one"},
                "factors and a cofactor on one line:  \"2 x 1 x 1000003\", where ours is",
                "product_across_the_bound"},
        Correct{"reject_long",
                "longfactor",
                {"primes_only", "reject_long"},
                "a line of more than 100 digits:      invalid input, where ours is",
                "two_hundred_digits"},
        Correct{"one_tail",
                "longfactor",
                {"primes_only", "one_tail"},
                "1 typed with leading zeros:          the cofactor tail \"1 x 01\", where ours is",
                "one_with_a_leading_zero"}),
    [](const testing::TestParamInfo<Correct>& info) {
      // The target comes first because cofactor_one is in the table for both programs, and
      // GoogleTest requires unique names within a suite. It also allows only letters, digits and
      // underscores here, which bounds what a row's name may hold.
      return info.param.target + "_" + info.param.name;
    });

// A folder of the test's own, removed with everything in it.
// --write with --case writes that case alone (a large instance's input, as
// a failure's hint says), the same bytes as in the whole set.
TEST(Factorcheck, WritesOneCaseAlone) {
  TemporaryFolder whole, alone;
  // Fatal on failure, since the comparison at the end needs the files of this set. --count is
  // given here but not in the second call, so equal bytes also show that the large instance
  // depends on the seed and not on the number of generated ones.
  ASSERT_EQ(
      check({"--write", whole.path().string(), "--seed", "5", "--count", "1", "wordfactor"}).status,
      0);
  const ProcessResult wrote = check(
      {"--write", alone.path().string(), "--seed", "5", "--case", "large_hard", "wordfactor"});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  EXPECT_NE(wrote.out.find("wrote 1 case of wordfactor, seed 5"), std::string::npos) << wrote.out;
  // Files are numbered by their place among the cases written, so a case written alone is 0001
  // whatever its place in the whole set.
  const std::string input = read_file(alone.path() / "0001-large_hard.in");
  // Also keeps the last comparison from holding trivially: in_whole stays empty if the loop finds
  // no such file, and two empty strings would be equal.
  EXPECT_GT(input.size(), 10000u);
  std::string in_whole;
  // Looked up by the end of its name, since its number shifts with the cases before it: after 30
  // edge cases, 1 generated and 1 other large instance it is 0033.
  for (const auto& entry : std::filesystem::directory_iterator(whole.path())) {
    if (entry.path().filename().string().ends_with("-large_hard.in"))
      in_whole = read_file(entry.path());
  }
  // A plain comparison inside EXPECT_TRUE, so that a mismatch does not print two inputs of more
  // than 10,000 characters each.
  EXPECT_TRUE(input == in_whole);
}

// Checks the written set against the programs rather than against stored files: each generated
// input must equal what the program prints for -generate, and the three answer files of every case
// must equal a fresh run on its input. The first half needs a preloaded library to fix the clock,
// hence the skips where preloading is not possible.
TEST(Factorcheck, WrittenCasesAreTheGeneratorsInstancesAndTheReferencesAnswers) {
#ifdef FACTOR_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime must come first and refuses a preloaded library";
#elif defined(__APPLE__)
  GTEST_SKIP() << "macOS preloads libraries otherwise";
#endif
  if (testing_support::wrapper_active()) GTEST_SKIP() << "the wrapper does not pass LD_PRELOAD";
  for (const auto& [name, path] :
       {std::pair{"wordfactor", kWordfactor}, {"longfactor", kLongfactor}}) {
    TemporaryFolder folder;
    const ProcessResult wrote =
        check({"--write", folder.path().string(), "--seed", "4242", "--count", "3", name});
    ASSERT_EQ(wrote.status, 0) << wrote.err;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().extension() == ".in") inputs.push_back(entry.path());
    }
    // A directory is listed in no particular order; the zero-padded numbers make the order by name
    // the order of the cases.
    std::sort(inputs.begin(), inputs.end());
    // Fatal because inputs[0] is read next, which an empty list would not allow.
    ASSERT_GT(inputs.size(), 20u);
    // Nine characters take in the dot after the name, so a first case called
    // "one_with_a_leading_zero" would not match.
    EXPECT_EQ(inputs[0].filename().string().substr(0, 9), "0001-one.");
    // Generated instances take consecutive seeds from --seed on: 4242 with --count 3 gives 4242,
    // 4243 and 4244.
    for (unsigned seed = 4242; seed < 4245; ++seed) {
      const auto generated = std::find_if(inputs.begin(), inputs.end(), [&](const auto& p) {
        return p.stem().string().ends_with("-seed-" + std::to_string(seed));
      });
      // Fatal because the iterator is dereferenced below, and end() must not be.
      ASSERT_NE(generated, inputs.end()) << seed;
      // The program itself, its clock fixed to the seed's nanoseconds.
      const ProcessResult real =
          run_process("/bin/sh", "",
                      {"-c", "LD_PRELOAD=\"$1\" FIXED_CLOCK_NSEC=$2 exec \"$0\" -generate", path,
                       kFixedClock, std::to_string(seed)},
                      "");
      EXPECT_EQ(read_file(*generated), real.out) << seed;
    }
    for (const auto& input : inputs) {
      // The path without ".in"; the expected output, error text and status of the case lie beside
      // it under the same stem.
      const std::string stem = input.parent_path() / input.stem();
      const ProcessResult solved = run_process(path, "", {}, read_file(input));
      EXPECT_EQ(read_file(stem + ".out"), solved.out) << stem;
      EXPECT_EQ(read_file(stem + ".err"), solved.err) << stem;
      // The status file holds the number and a line end, such as "0\n", so the comparison needs
      // the newline added.
      EXPECT_EQ(read_file(stem + ".status"), std::to_string(solved.status) + "\n") << stem;
    }
  }
}

struct Fault {
  std::string name;    // the fault of faulty_solution
  std::string target;  // wordfactor or longfactor
  // Options for factorcheck itself, such as a short time limit or a small output cap that keeps a
  // row quick; the test puts them before the target.
  std::vector<std::string> options;
  std::vector<std::string> expected;  // lines the report holds, in this order
};

class FaultySolution : public testing::TestWithParam<Fault> {};

// Runs one fault and walks through the report for its expected pieces, then makes sure that no
// process of the solution is left.
TEST_P(FaultySolution, IsCaughtByTheRightCaseAndLine) {
  const Fault& f = GetParam();
  TemporaryFolder notes;  // the solution's notes: its process ids and working folders
  const std::string pid_file = (notes.path() / "pids").string();
  std::vector<std::string> args = {"--seed", "1", "--count", "30"};
  args.insert(args.end(), f.options.begin(), f.options.end());
  // The options have to be in place before this, since the words after kFaulty are the solution's
  // own: the fault, the program it imitates, and the file it notes its process ids in.
  args.insert(args.end(), {f.target, kFaulty, f.name, f.target, pid_file});
  const ProcessResult got = check(args, 60);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  // Each search starts where the last match ended, so the pieces must come in the given order and
  // do not overlap. In exponents_always, "FAIL edge case 2/" therefore counts only after the
  // details of case 1.
  std::size_t at = 0;
  for (const std::string& line : f.expected) {
    const std::size_t found = got.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << got.out;
    at = found + line.size();
  }
  // Every process that the solution started is gone.
  std::ifstream pids(pid_file);
  // Looked at as soon as check has returned, without a grace period: the processes must be gone by
  // the time factorcheck exits. Reading stops at the end of the file or at the first word that is
  // not a number.
  for (int pid; pids >> pid;)
    EXPECT_FALSE(testing_support::process_alive(pid)) << "process " << pid << " outlived the check";
}

// Joins target and fault, since bare_cofactor and no_error_message are in the table for both
// programs and the names must differ.
std::string fault_name(const testing::TestParamInfo<Fault>& info) {
  return info.param.target + "_" + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultySolution,
    testing::Values(
        Fault{"power_stars",
              "wordfactor",
              {},
              {"FAIL edge case 3/", "'exponents'", "wrong output",
               "line 2 differs:", "expected: \"2^2\"", "actual:   \"2**2\""}},
        Fault{"bare_cofactor",
              "wordfactor",
              {},
              {"FAIL edge case 5/", "'cofactor_prime'",
               "line 2 differs:", "expected: \"1 x 1000003\"", "actual:   \"1000003\""}},
        Fault{
            "one_wrong",
            "wordfactor",
            {},
            {"FAIL edge case 1/", "'one'", "line 2 differs:", "expected: \"1\"", "actual:   \"\""}},
        Fault{"exponents_always",
              "wordfactor",
              {},
              {"FAIL edge case 1/", "'one'", "expected: \"1\"", "actual:   \"1^1\"",
               "FAIL edge case 2/", "'two'", "expected: \"2\"", "actual:   \"2^1\""}},
        Fault{"no_error_message",
              "wordfactor",
              {},
              {"'trailing_characters'", "wrong error message",
               "standard error: expected \"Error: Chybny vstup!\\n\", actual \"\""}},
        Fault{"wrong_status",
              "wordfactor",
              {},
              {"'trailing_characters'", "wrong status", "exit status: expected 100, actual 1"}},
        Fault{"trailing_blank",
              "wordfactor",
              {},
              {"'one'",
               "line 1 differs from column 32:", "actual:   \"Prvociselny rozklad cisla 1 je: \""}},
        Fault{"crlf_line_ends",
              "longfactor",
              {},
              {"'one'", "line 1 differs from column 32:", "je:\\r\""}},
        Fault{"first_number_only",
              "wordfactor",
              {},
              {"'exponents'", "the output ends after line 2; missing from line 3:",
               "expected: \"Prvociselny rozklad cisla 12 je:\" (and 9 more lines)"}},
        Fault{"crash_on_large",
              "wordfactor",
              {},
              {"'power_of_two'", "crash", "the run was ended by signal 11",
               "exit status: expected 0, actual none (signal 11"}},
        Fault{"loop_on_cofactor",
              "wordfactor",
              {"--timeout", "0.5"},
              {"'cofactor_prime'", "timeout", "no answer within 3.5 s of wall time",
               "nothing had arrived when the run was killed"}},
        // about a hundred times the straightforward method: caught by the limit
        // on the large instances alone, with what it wrote by then
        Fault{
            "slow",
            "wordfactor",
            {"--timeout", "1"},
            {"FAIL large instance", "'large_random'", "timeout",
             " s of CPU time: the run and all its processes were killed",
             "3 times the straightforward method's", "nothing had arrived when the run was killed",
             "exit status: expected 0, actual none", "large instances      0 passed, 2 failed",
             "large_random           >= "}},
        Fault{"slow_written",
              "wordfactor",
              {"--timeout", "1"},
              {"FAIL large instance", "'large_random'", "timeout",
               "cut by the kill: ", " lines had arrived, as expected as far as they go",
               "expected: \"Prvociselny rozklad cisla "}},
        Fault{"endless_output",
              "wordfactor",
              {"--max-output", "1"},
              {"'trailing_characters'", "too much output", "more than 1 MiB of output",
               "extra output after line 2"}},
        Fault{"bare_cofactor",
              "longfactor",
              {},
              {"'cofactor_prime'", "expected: \"1 x 1000003\"", "actual:   \"1000003\""}},
        Fault{"no_error_message", "longfactor", {}, {"'empty_line'", "wrong error message"}}),
    fault_name);

// One wrong command line, given whole, and a fragment of the message it must produce.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string message;  // on standard error
};

class Usage : public testing::TestWithParam<UsageCase> {};

// The empty standard output is what shows that no report was begun: the error has to be found
// while the arguments and the command are being looked at.
TEST_P(Usage, IsAnErrorWithStatusTwoBeforeAnyRun) {
  const UsageCase& c = GetParam();
  const ProcessResult got = check(c.args, 30);
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.out, "");
  EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
}

// In the rows about options, ./a.out is only a placeholder: the message must be about the option,
// whether or not such a file exists. The row not_executable counts on /etc/passwd being there
// without execute permission.
INSTANTIATE_TEST_SUITE_P(
    Errors, Usage,
    testing::Values(
        UsageCase{"no_arguments", {}, "which program"},
        UsageCase{"unknown_program", {"bigfactor", "./a.out"}, "unknown program 'bigfactor'"},
        UsageCase{"no_command", {"wordfactor"}, "no COMMAND to check"},
        UsageCase{"missing_command",
                  {"wordfactor", "./no-such-solution"},
                  "cannot run './no-such-solution': no such file"},
        UsageCase{"command_a_folder_of_no_sources",
                  {"wordfactor", SUBMISSIONS_DIR "/no_sources"},
                  "no_sources': no source of a known language"},
        UsageCase{"command_not_on_path",
                  {"longfactor", "no-such-solution-here"},
                  "cannot run 'no-such-solution-here': no such program on PATH"},
        UsageCase{"not_executable",
                  {"wordfactor", "/etc/passwd"},
                  "cannot run '/etc/passwd': the file is not executable (chmod +x /etc/passwd)"},
        UsageCase{"unknown_option", {"--fast", "wordfactor", "./a.out"}, "unknown option '--fast'"},
        UsageCase{"bad_jobs", {"-j", "0", "wordfactor", "./a.out"}, "'-j' needs a valid value"},
        UsageCase{"bad_timeout",
                  {"--timeout", "soon", "wordfactor", "./a.out"},
                  "'--timeout' needs a valid value"},
        UsageCase{"timeout_beyond_a_day",  // so that no deadline overflows
                  {"-t", "2400000000", "wordfactor", "./a.out"},
                  "'-t' needs a valid value"},
        UsageCase{"memory_zero", {"--memory", "0", "wordfactor", "./a.out"}, "'--memory'"},
        UsageCase{"processes_zero",
                  {"--max-processes", "0", "wordfactor", "./a.out"},
                  "'--max-processes'"},
        UsageCase{
            "list_with_command", {"--list", "wordfactor", "./a.out"}, "--list runs no COMMAND"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// Standard output is /dev/full, where every write fails for lack of space. The three commands
// cover the help, the list of cases and a full check; the last would end with status 0 if its
// report could be written, so a lost report must override a passing result.
TEST(Factorcheck, ReportsAFailureToWriteItsOutput) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--list", "wordfactor"},
        std::vector<std::string>{"--count", "2", "wordfactor", kWordfactor}}) {
    const ProcessResult got =
        run_process(kFactorcheck, "", args, "", testing_support::Output::dev_full, 60);
    EXPECT_EQ(got.status, 2) << args[0];
    EXPECT_EQ(got.err, "factorcheck: write error: No space left on device\n") << args[0];
  }
}

// A usage error is its one line and where the whole usage is, not the
// usage itself, which would push that line off the screen.
TEST(Factorcheck, AUsageErrorIsItsLineAndWhereTheHelpIs) {
  const ProcessResult got = check({"--bogus", "wordfactor", kWordfactor}, 30);
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "factorcheck: unknown option '--bogus'\nTry 'factorcheck --help'.\n");
}

// The --seed 5 here stands after the command and so belongs to the solution. Factorcheck uses a
// seed of its own, which is why the repeat line must name one although the user gave it none.
TEST(Factorcheck, NotesOptionsOfOursAfterTheCommand) {
  const ProcessResult got =
      check({"--count", "1", "wordfactor", kWordfactor, "--seed", "5", "-j1"});
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_NE(got.err.find("factorcheck: note: --seed after COMMAND went to the solution"),
            std::string::npos)
      << got.err;
  EXPECT_NE(got.out.find("Repeat this check with: factorcheck --seed "), std::string::npos);
  EXPECT_NE(got.out.find(" --count 1 wordfactor "), std::string::npos) << got.out;
}

// The repeat line of a solution whose path and argument hold a blank and
// shell metacharacters, pasted into a shell (where factorcheck is a
// function that runs the one built here), checks the same solution again:
// the same seed, options and words, so the same line once more.
TEST(Factorcheck, ItsRepeatLineRepeatsTheCheckInAShell) {
  const TemporaryFolder folder;
  std::filesystem::create_directories(folder / "my sol");
  std::filesystem::create_symlink(kWordfactor, folder / "my sol/a.out");
  const std::string kLine = "Repeat this check with: ";
  // As printed: wrapped within the report's width, " \\" at each break.
  const auto repeat_line = [&](const ProcessResult& got) {
    return testing_support::command_after(got.out, kLine);
  };
  // The shell takes the first word after the script as $0, the folder to change to, and the rest
  // as "$@", the command to run. Running inside the folder lets the solution be given by a
  // relative path with a blank in it.
  const ProcessResult first =
      run_process("/bin/sh", "",
                  {"-c", "cd \"$0\" && exec \"$@\"", folder.path().string(), kFactorcheck,
                   "--count", "1", "--time-factor", "C=2", "wordfactor", "my sol/a.out", "x<&\"y"},
                  "", testing_support::Output::pipe, 120);
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const std::string line = repeat_line(first);
  // Compared after joining the wrapped lines, so the check does not depend on where the report
  // broke them. Only the words that need quotes have them.
  EXPECT_NE(testing_support::joined(line).find(
                " --count 1 --time-factor C=2 wordfactor 'my sol/a.out' 'x<&\"y'"),
            std::string::npos)
      << line;
  // The line becomes part of the script's text, so the shell itself undoes the quotes and the
  // backslash line breaks. The path is saved in ours first because inside the function $1 means
  // the function's own first argument, not the script's.
  const ProcessResult again = run_process(
      "/bin/sh", "",
      {"-c", "cd \"$0\" && ours=\"$1\" && factorcheck() { \"$ours\" \"$@\"; } && " + line,
       folder.path().string(), kFactorcheck},
      "", testing_support::Output::pipe, 120);
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  // The line contains the seed and every option, so equality shows that nothing was lost or quoted
  // differently on the way through the shell.
  EXPECT_EQ(repeat_line(again), line) << again.err;
}

TEST(Factorcheck, ListsTheEdgeCasesWithTheirDescriptions) {
  const ProcessResult got = check({"--list", "longfactor"});
  EXPECT_EQ(got.status, 0);
  EXPECT_NE(got.out.find("crlf_line_ends"), std::string::npos);
  EXPECT_NE(got.out.find("a line ended by CR LF: invalid"), std::string::npos);
  const ProcessResult help = check({"--help"});
  EXPECT_EQ(help.status, 0);
  // "Usage: factorcheck" is 18 characters long; taking just these requires the help to begin with
  // them.
  EXPECT_EQ(help.out.substr(0, 18), "Usage: factorcheck");
}

}  // namespace
