// factorcheck's command line: argument lists that are taken, with the
// values they give, and argument lists that are refused, with the message.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "options.hpp"

namespace {

using factor::check::Options;
using factor::check::Target;

// parse_options over args, as argv after the program's name.
Options parsed(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"factorcheck"};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers collected here refer into the strings of words, so words must have all its
  // elements first and must not grow afterwards: a reallocation would move the strings and leave
  // argv pointing at freed memory. Both vectors end with this function, so a pointer into argv
  // that was kept in Options would dangle in the tests.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The loop takes a non-const reference: a copy would die at the end of each turn and its pointer
  // with it, and data() of a const string would not give the char* that argv needs.
  for (std::string& w : words) argv.push_back(w.data());
  // A real argv ends in a null pointer that argc does not count, hence the size of words below and
  // not that of argv. For {"--count"} argc is 2 and argv[2] is null.
  argv.push_back(nullptr);
  return factor::check::parse_options(static_cast<int>(words.size()), argv.data());
}

// A row of the table of lists that must parse. It is checked from two sides: the fields of the
// parsed Options, and the option text that repeat_options makes from them.
struct Accepted {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table and
  // made of letters, digits and underscores only.
  std::string name;
  std::vector<std::string> args;
  // A predicate instead of a whole expected Options lets a row look only at the fields its
  // arguments concern. The price is that a failure says that some value differs, but not which
  // one.
  std::function<bool(const Options&)> holds;  // the values the options give
  // Compared as a whole, with the space before each option; "" means that nothing has to be
  // repeated. The order is fixed and not that of the arguments: limits_of_values gives -t before
  // -m, yet --multiple comes out before --timeout. Short names come out as long ones.
  std::string repeat;                         // repeat_options
};

class AcceptedOptions : public testing::TestWithParam<Accepted> {};

// A list that is refused by mistake throws out of parsed() and is not caught here, so GoogleTest
// reports the exception, with its message, as this row's failure.
TEST_P(AcceptedOptions, GiveTheirValues) {
  const Options o = parsed(GetParam().args);
  // EXPECT and not ASSERT, so that the repeated text is compared too when a value is wrong.
  EXPECT_TRUE(GetParam().holds(o));
  EXPECT_EQ(factor::check::repeat_options(o), GetParam().repeat);
}

// The function at the end turns each row's name into its test's name. A row for a new option needs
// both its field in the predicate and its part of the repeated text, or "" if the option is not
// repeated.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedOptions,
    testing::Values(
        Accepted{"defaults",
                 {"wordfactor", "./a"},
                 [](const Options& o) {
                   // No option is given here, so these are the defaults. The output cap is held in
                   // bytes: 16u << 20 is 16777216, that is 16 MiB. A jobs value of 0 can only mean
                   // that -j was not given, since the row jobs_zero has "-j 0" refused.
                   return o.settings.target == Target::wordfactor && o.command.size() == 1 &&
                          o.jobs == 0 && !o.seed && o.count == 300 && o.settings.time_limit == 2 &&
                          o.settings.multiple == 3 && o.settings.output_cap == 16u << 20 &&
                          !o.seeded && !o.grade;
                 },
                 ""},
        Accepted{"values_both_ways",
                 {"-j", "3", "--seed=7", "-n", "0", "--multiple", "1.5", "-t", "0.25",
                  "--max-output=2", "--memory", "64", "--max-processes=5", "longfactor", "./a"},
                 [](const Options& o) {
                   // --max-output 2 is turned into bytes, 2u << 20 = 2097152, while --memory 64
                   // stays a number of MiB. A count of 0 is a valid value, unlike 0 jobs. The seed
                   // and the jobs are parsed but do not appear in the repeated text.
                   return o.settings.target == Target::longfactor && o.jobs == 3 && o.seed == 7u &&
                          o.count == 0 && o.settings.multiple == 1.5 &&
                          o.settings.time_limit == 0.25 && o.settings.output_cap == 2u << 20 &&
                          o.settings.memory_mib == 64 && o.settings.processes == 5 && o.seeded;
                 },
                 " --count 0 --multiple 1.5 --timeout 0.25 --max-output 2 --memory 64 "
                 "--max-processes 5"},
        Accepted{"limits_of_values",  // the largest of each, and the seed 2^32 - 1
                 {"-s", "4294967295", "-t", "86400", "-m", "1000", "--max-output", "4096",
                  "--max-processes", "100000", "--memory", "1073741824", "wordfactor", "./a"},
                 [](const Options& o) {
                   // 4096 << 20 is 2^32, which does not fit a 32-bit unsigned and would come out
                   // as 0 there, hence std::size_t. The memory is 2^30 as a number of MiB, not of
                   // bytes. The refused rows hold the neighbours just beyond: 4294967296 for the
                   // seed, 86400.5 for -t, 4097 for --max-output and 100001 for --max-processes.
                   return o.seed == 4294967295u && o.settings.time_limit == 86400 &&
                          o.settings.output_cap == std::size_t{4096} << 20 &&
                          o.settings.memory_mib == std::size_t{1} << 30;
                 },
                 " --multiple 1000 --timeout 86400 --max-output 4096 --memory 1073741824 "
                 "--max-processes 100000"},
        Accepted{"flags_and_texts",
                 {"--strict", "--sandbox-dir", "d", "--case=one", "--json", "r.json",
                  "--junit=r.xml", "--show", "0", "wordfactor", "./a"},
                 [](const Options& o) {
                   // --sandbox is not among the arguments: --sandbox-dir turns the sandbox on by
                   // itself, and the repeated text then names both. The result files and --show
                   // leave no trace in that text.
                   return o.settings.strict && o.sandbox && o.sandbox_dir == "d" &&
                          o.only_case == "one" && o.result_file("--json") == "r.json" &&
                          o.result_file("--junit") == "r.xml" && o.shown == 0;
                 },
                 " --strict --sandbox --sandbox-dir d --case one"},
        // everything after COMMAND is the solution's, options of ours too
        Accepted{"after_the_command",
                 {"wordfactor", "./a", "--seed", "5", "-j1", "--", "--count=3"},
                 [](const Options& o) {
                   // options_of_ours finds our options among the solution's words and gives their
                   // bare long names: "--count=3" yields "--count", even after "--". The word
                   // "-j1" is not reported, in line with the refused row where a value glued to a
                   // short option is unknown.
                   return !o.seed && o.jobs == 0 &&
                          o.command == std::vector<std::string>{"./a", "--seed", "5",
                                                                "-j1", "--",     "--count=3"} &&
                          factor::check::options_of_ours(o.command) ==
                              std::vector<std::string>{"--seed", "--count"};
                 },
                 ""},
        Accepted{"double_dash_ends_options",
                 {"--", "longfactor", "-x"},
                 [](const Options& o) { return o.command == std::vector<std::string>{"-x"}; },
                 ""},
        Accepted{"weights",
                 {"--weights", "1,0,3", "--grade", "wordfactor", "./a"},
                 [](const Options& o) {
                   // Single weights may be 0, but not all three: 0,0,0 is in the refused table.
                   // The sandbox in the repeated text comes from --grade, which is itself not
                   // repeated.
                   return o.settings.weights.of == std::array<unsigned, 3>{1, 0, 3};
                 },
                 " --sandbox --weights 1,0,3"},
        Accepted{"course_files",
                 {"--csv", "g.csv", "--html", "g.html", "--max-failures", "3", "--keep-runs",
                  "runs", "--keep-runs-limit", "17", "--cache", "c", "--regrade", "--grade",
                  "wordfactor", "./a"},
                 [](const Options& o) {
                   // 17 is the smallest whole limit that the default --max-output of 16 MiB
                   // permits, as 16 is refused below. Of all these options only --max-failures is
                   // repeated.
                   return o.result_file("--csv") == "g.csv" &&
                          o.result_file("--html") == "g.html" && o.settings.max_failures == 3 &&
                          o.keep_runs_dir == "runs" && o.keep_runs_limit_mib == 17 &&
                          o.cache_dir == "c" && o.regrade;
                 },
                 " --sandbox --max-failures 3"},
        Accepted{"grade_and_solutions",
                 {"--solutions", "list.txt", "wordfactor"},
                 [](const Options& o) { return o.grade && o.solutions_file == "list.txt"; },
                 " --sandbox"},
        // A grading is sandboxed unless --no-sandbox; a single check is not.
        Accepted{"grade_sandboxed_by_default",
                 {"--grade", "wordfactor", "./a"},
                 [](const Options& o) { return o.sandbox && o.sandbox_by_default; },
                 " --sandbox"},
        Accepted{"grade_without_sandbox",
                 {"--no-sandbox", "--grade", "wordfactor", "./a"},
                 [](const Options& o) { return !o.sandbox && o.no_sandbox; },
                 ""},
        Accepted{"check_without_sandbox",
                 {"wordfactor", "./a"},
                 [](const Options& o) { return !o.sandbox; },
                 ""},
        Accepted{"write_and_replace",
                 {"--write", "set", "--replace", "-s", "1", "longfactor"},
                 [](const Options& o) { return o.write_dir == "set" && o.replace; },
                 ""},
        Accepted{"cases",
                 {"--cases", "set", "wordfactor", "./a"},
                 [](const Options& o) { return o.settings.cases_dir == "set"; },
                 ""},
        // --help and --version end the parsing: what follows is not read
        Accepted{
            "help_first", {"-h", "--no-such-option"}, [](const Options& o) { return o.help; }, ""},
        Accepted{"version", {"--version"}, [](const Options& o) { return o.version; }, ""},
        Accepted{"list", {"--list", "longfactor"}, [](const Options& o) { return o.list; }, ""}),
    [](const testing::TestParamInfo<Accepted>& info) { return info.param.name; });

// A row of the table of lists that must be refused, with the whole text of the error.
struct Refused {
  std::string name;
  std::vector<std::string> args;
  // Compared word for word, so a change of wording in the parser has to be made here too. An
  // option is quoted as it was typed: '--seed=4294967296' with its value when joined by "=", but
  // only '-t' when the value is a word of its own.
  std::string message;
};

class RefusedOptions : public testing::TestWithParam<Refused> {};

TEST_P(RefusedOptions, AreUsageErrorsWithTheirMessage) {
  try {
    // The result is dropped because only the throw matters; a normal return goes on to the failure
    // below.
    parsed(GetParam().args);
    ADD_FAILURE() << "taken";
  } catch (const factor::check::UsageError& e) {
    // Only a UsageError is caught, so an exception of another type fails the row as well. Wrapping
    // what() in a string compares the texts and not two pointers.
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Limits are tested by the first value outside them, and options that exclude or need one another
// by the smallest list that breaks the rule. A list yields a single message, so a row that broke
// two rules would also pin down which check comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOptions,
    testing::Values(
        Refused{"nothing", {}, "which program: wordfactor or longfactor?"},
        Refused{"only_options", {"-j", "2"}, "which program: wordfactor or longfactor?"},
        Refused{"unknown_program",
                {"bigfactor", "./a"},
                "unknown program 'bigfactor': wordfactor or longfactor"},
        Refused{"unknown_option", {"--fast", "wordfactor", "./a"}, "unknown option '--fast'"},
        Refused{"abbreviation", {"--sand", "wordfactor", "./a"}, "unknown option '--sand'"},
        Refused{"glued_short_value", {"-j4", "wordfactor", "./a"}, "unknown option '-j4'"},
        Refused{"short_with_equals", {"-j=4", "wordfactor", "./a"}, "unknown option '-j=4'"},
        Refused{
            "flag_with_value", {"--strict=1", "wordfactor", "./a"}, "unknown option '--strict=1'"},
        Refused{"lone_dash", {"-", "wordfactor", "./a"}, "unknown option '-'"},
        Refused{"jobs_zero", {"-j", "0", "wordfactor", "./a"}, "option '-j' needs a valid value"},
        Refused{"time_factor_twice",
                {"--time-factor", "C=2", "--time-factor", "c=3", "--grade", "wordfactor", "./a"},
                "--time-factor c is given twice: once for each language"},
        Refused{"seed_beyond",
                {"--seed=4294967296", "wordfactor", "./a"},
                "option '--seed=4294967296' needs a valid value"},
        Refused{
            "timeout_zero", {"-t", "0", "wordfactor", "./a"}, "option '-t' needs a valid value"},
        Refused{"timeout_beyond_a_day",
                {"-t", "86400.5", "wordfactor", "./a"},
                "option '-t' needs a valid value"},
        Refused{"timeout_text",
                {"--timeout", "soon", "wordfactor", "./a"},
                "option '--timeout' needs a valid value"},
        Refused{"timeout_point_only",
                {"--timeout", "1.", "wordfactor", "./a"},
                "option '--timeout' needs a valid value"},
        Refused{"multiple_beyond",
                {"-m", "1000.5", "wordfactor", "./a"},
                "option '-m' needs a valid value"},
        Refused{"output_beyond",
                {"--max-output", "4097", "wordfactor", "./a"},
                "option '--max-output' needs a valid value"},
        Refused{"memory_zero",
                {"--memory=0", "wordfactor", "./a"},
                "option '--memory=0' needs a valid value"},
        Refused{"processes_beyond",
                {"--max-processes", "100001", "wordfactor", "./a"},
                "option '--max-processes' needs a valid value"},
        Refused{
            "empty_text", {"--json=", "wordfactor", "./a"}, "option '--json=' needs a valid value"},
        Refused{"weights_all_zero",
                {"--weights=0,0,0", "wordfactor", "./a"},
                "option '--weights=0,0,0' needs a valid value"},
        Refused{"max_failures_zero",
                {"--max-failures", "0", "wordfactor", "./a"},
                "option '--max-failures' needs a valid value"},
        Refused{"keep_runs_with_write",
                {"--write", "d", "--keep-runs", "k", "wordfactor"},
                "--write runs no COMMAND"},
        Refused{"keep_runs_limit_at_max_output",
                {"--keep-runs", "k", "--keep-runs-limit", "16", "wordfactor", "./a"},
                "--keep-runs-limit (16 MiB) must be larger than --max-output (16 MiB), or no run "
                "fits: raise --keep-runs-limit or lower --max-output"},
        Refused{"keep_runs_default_limit_under_max_output",
                {"--max-output", "2048", "--keep-runs", "k", "wordfactor", "./a"},
                "--keep-runs-limit (1024 MiB) must be larger than --max-output (2048 MiB), or no "
                "run fits: raise --keep-runs-limit or lower --max-output"},
        Refused{"regrade_alone", {"--regrade", "wordfactor", "./a"}, "--regrade goes with --cache"},
        Refused{"cache_and_cases",
                {"--cache", "c", "--cases", "d", "wordfactor", "./a"},
                "--cache keeps its own cases: no --cases or --case"},
        Refused{"value_missing", {"--count"}, "option '--count' needs a valid value"},
        Refused{"no_command", {"wordfactor"}, "no COMMAND to check"},
        Refused{"no_solution", {"--grade", "wordfactor"}, "no SOLUTION to grade"},
        Refused{"list_with_command", {"--list", "wordfactor", "./a"}, "--list runs no COMMAND"},
        Refused{"write_with_json",
                {"--write", "d", "--json", "r", "wordfactor"},
                "--write runs no COMMAND"},
        Refused{"write_with_html",
                {"--write", "d", "--html", "r.html", "wordfactor"},
                "--write runs no COMMAND"},
        Refused{"replace_alone", {"--replace", "wordfactor", "./a"}, "--replace goes with --write"},
        Refused{"cases_and_count",
                {"--cases", "d", "-n", "3", "wordfactor", "./a"},
                "--cases takes the cases from DIR: no --seed, --count, --write or --list"},
        Refused{"no_sandbox_alone",
                {"--no-sandbox", "wordfactor", "./a"},
                "--no-sandbox goes with --grade"},
        Refused{"no_sandbox_and_sandbox",
                {"--no-sandbox", "--sandbox-dir", "d", "--grade", "wordfactor", "./a"},
                "--no-sandbox and --sandbox (or --sandbox-dir): give one of them"},
        Refused{"case_and_list",
                {"--case", "one", "--list", "wordfactor"},
                "--case runs one case: no --list"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// The usage text lists every option of the table, each once.
TEST(Usage, NamesEveryOptionThatIsTaken) {
  const std::string& usage = factor::check::usage_text();
  // "Usage: factorcheck" has 18 characters; substr gives a shorter string, and so a plain
  // mismatch, if the text is shorter than that.
  EXPECT_EQ(usage.substr(0, 18), "Usage: factorcheck");
  // The names are kept by hand and not read from the parser, so a new option is checked here only
  // once it is added to this list.
  for (const char* name : {"--jobs",          "--seed",        "--count",
                           "--multiple",      "--timeout",     "--max-output",
                           "--show",          "--strict",      "--memory",
                           "--max-processes", "--sandbox-dir", "--list",
                           "--grade",         "--solutions",   "--json",
                           "--junit",         "--cases",       "--case",
                           "--write",         "--replace",     "--help",
                           "--version",       "--weights",     "--csv",
                           "--max-failures",  "--keep-runs",   "--keep-runs-limit",
                           "--cache",         "--regrade",     "--html"}) {
    // The space after the name keeps a longer option from standing in for a shorter one: "--case "
    // is not found in "--cases ", nor "--keep-runs " in "--keep-runs-limit ". It also means that
    // the usage text must have a space, not a line end or "=", after each name.
    EXPECT_NE(usage.find(std::string(name) + " "), std::string::npos) << name;
    // This ties the usage text to the options the program recognises: "./a" is no option, so a
    // size of 1 means that the name itself was found.
    EXPECT_EQ(factor::check::options_of_ours({"./a", name}).size(), 1u) << name;
  }
}

}  // namespace
