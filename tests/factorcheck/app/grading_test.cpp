// Grading many solutions in one call: one table, the results for machines
// (JSON, JUnit XML and CSV, read back by Python's own parsers), the cache
// and its kept results, --max-failures, --keep-runs; and the usage errors
// of grading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "check_support.hpp"
#include "emulator_skip.hpp"
#include "file_text.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "solutions.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

using namespace testing_support::programs;
using testing_support::check;
using testing_support::faulty;
using testing_support::have_python;
using testing_support::in_order;
using testing_support::kCsvRows;
using testing_support::kJsonVerdicts;
using testing_support::kJunitVerdicts;
using testing_support::ProcessResult;
using testing_support::python;
using testing_support::read_file;
using testing_support::run_process;
using testing_support::TemporaryFolder;
using testing_support::write_file;

// A class of submissions in a folder, each a link to one of our programs
// at a path of its own ("alice/a.out"), and factorcheck run in that folder
// so that the paths are as a teacher types them.
class Submissions {
 public:
  // The link path to program; returns path.
  std::string add(const std::string& path, const std::string& program) {
    fs::create_directories((folder_.path() / path).parent_path());
    fs::create_symlink(program, folder_.path() / path);
    return path;
  }
  const TemporaryFolder& folder() const { return folder_; }
  ProcessResult check(const std::vector<std::string>& args) const {
    std::vector<std::string> words = {"-c", "cd \"$0\" && exec \"$@\"", folder_.path().string(),
                                      kFactorcheck};
    words.insert(words.end(), args.begin(), args.end());
    return run_process("/bin/sh", "", words, "", testing_support::Output::pipe, 120);
  }

 private:
  TemporaryFolder folder_;
};

TEST(Grading, SeveralSolutionsInOneCallGiveOneTableAndResultsThatParse) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  Submissions class_;
  const std::string alice = class_.add("alice/a.out", kWordfactor);
  const std::string bob = class_.add("bob/a.out", kFaulty) + " bare_cofactor wordfactor";
  // Correct, with the other allowed answers on two open points.
  const std::string carol =
      class_.add("carol/a.out", kCorrect) + " wordfactor cofactor_one reject_range";
  const std::string dave = class_.add("dave/a.out", kFaulty) + " allocate wordfactor";
  const std::string erin = class_.add("erin/a.out", kFaulty) + " crash_on_large wordfactor";
  // Two on the command line, two more in a list with a comment and a blank line.
  write_file(class_.folder() / "list", "# the class\n" + erin + "\n\n  ./no-such-one \"a, b\"  \n");
  const ProcessResult got = class_.check(
      {"--seed",       "11",      "--count",    "10",    "--memory", "64",          "--json",
       "r.json",       "--junit", "r.xml",      "--csv", "r.csv",    "--solutions", "list",
       "--no-sandbox", "--grade", "wordfactor", alice,   bob,        carol,         dave});
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  EXPECT_EQ(got.err, "");
  EXPECT_TRUE(in_order(
      got.out, {"Grading 6 solutions on 42 cases of wordfactor (seed 11), without a sandbox",
                " (--no-sandbox)\nsolution ",
                "\nalice ",
                " passed ",
                " 100.00 ",
                " 30/30 ",
                " 10/10 ",
                " 2/2 ",
                "\nbob ",
                " failed ",
                "\n  first failing case 5 cofactor_prime: wrong output\ncarol ",
                " passed ",
                "\n  other allowed answers: out_of_range: invalid input, ",
                "factors_and_cofactor: \"2 x 1 x 1000003\"\ndave ",
                " failed ",
                "\n  first failing case 1 one: memory limit exceeded\nerin ",
                " failed ",
                "\n  first failing case 11 power_of_two: crash\nno-such-one ",
                " cannot run ",
                " 0.00 ",
                "\n  not started: no such file\n",
                "2 of 6 solutions passed every case\n"}));

  const std::string json = python(kJsonVerdicts, class_.folder() / "r.json");
  EXPECT_TRUE(in_order(
      json, {"alice " + alice + " passed None factors_and_cofactor=ours out_of_range=ours | \n",
             "bob " + bob +
                 " failed cofactor_prime factors_and_cofactor=ours out_of_range=ours | "
                 "cofactor_prime wrong_output, square_cofactor wrong_output, two_large_primes "
                 "wrong_output",
             "carol " + carol + " passed None factors_and_cofactor=other out_of_range=other | \n",
             "dave " + dave +
                 " failed one factors_and_cofactor=ours out_of_range=ours | one "
                 "memory_limit_exceeded\n",
             "erin " + erin + " failed power_of_two ", "| power_of_two crash, power_of_three crash",
             "no-such-one ./no-such-one \"a, b\" cannot_run None  | \n"}));
  EXPECT_NE(read_file(class_.folder().path() / "r.json").find("\"stopped\": \"memory\""),
            std::string::npos);

  const std::string junit = python(kJunitVerdicts, class_.folder() / "r.xml");
  EXPECT_TRUE(in_order(
      junit, {"alice 42 0 0 | \n", "bob 42 ",
              " 0 | 0005-cofactor_prime wrong_output, 0009-square_cofactor wrong_output",
              "carol 42 0 0 | \n", "erin 42 ", "no-such-one 42 0 42 | 0001-one cannot_run"}));
  EXPECT_NE(read_file(class_.folder().path() / "r.xml")
                .find("<property name=\"score\" value=\"100.00\"/>"),
            std::string::npos);

  // The gradebook file, read back by Python's csv module: its rows as the
  // table's, in order, by id and then the name as typed, quoted whole.
  EXPECT_EQ(python(kCsvRows, class_.folder() / "r.csv"),
            "solution|name|verdict|score|max_score|edge_passed|edge_cases|generated_passed|"
            "generated_cases|large_passed|large_cases|first_failing_case|first_failure|kept|"
            "feedback_file\n"
            "alice|" +
                alice +
                "|passed|100.00|100.00|30|30|10|10|2|2|||no|\n"
                "bob|" +
                bob +
                "|failed|75.00|100.00|25|30|10|10|0|2|cofactor_prime|wrong_output|no|\n"
                "carol|" +
                carol +
                "|passed|100.00|100.00|30|30|10|10|2|2|||no|\n"
                "dave|" +
                dave +
                "|failed|99.00|100.00|29|30|10|10|2|2|one|memory_limit_exceeded|no|\n"
                "erin|" +
                erin +
                "|failed|74.00|100.00|24|30|10|10|0|2|power_of_two|crash|no|\n"
                "no-such-one|./no-such-one \"a, b\"|cannot_run|0.00|100.00|0|30|0|10|0|2|||no|\n");
}

// A class whose ids clash (two alices; "a.out" and "a_out" once made safe),
// hold dots and slashes, come from Moodle's folder names, or are longer
// than the table's column, with a
// solution stopped at each limit: every report keeps them apart, the
// JUnit names split nowhere, the failures name their limits, and the
// table stays within 100 columns.
TEST(Grading, IdsKeepStudentsApartInEveryFormatAndTheTableFitsItsWidth) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  Submissions class_;
  const std::string slow_id = "Karolína_Dvořáková_4711_assignsubmission_file_";
  const std::string memory_id = "Maximilian_von_Hohenstein-Lichtenberg_0815_assignsubmission";
  const std::vector<std::string> solutions = {
      class_.add("x/alice/a.out", kWordfactor),
      class_.add("y/alice/a.out", kFaulty) + " bare_cofactor wordfactor",
      class_.add("jan.novak/sol.v2", kCorrect) + " wordfactor cofactor_one",
      "./" + class_.add("a.out", kWordfactor),
      class_.add("a_out/prog", kWordfactor),
      class_.add("Dvořák Antonín_12345_assignsubmission_file_/a.out", kWordfactor),
      class_.add(slow_id + "/a.out", kFaulty) + " slow wordfactor",
      class_.add(memory_id + "/a.out", kFaulty) + " allocate wordfactor"};
  // A program's folder named as Moodle names it has the id it has as
  // sources: its LMS suffix off (not the one without the suffix's last '_').
  const std::vector<std::string> ids = {"alice",
                                        "alice-2",
                                        "jan_novak",
                                        "a_out",
                                        "a_out-2",
                                        "Dvořák_Antonín_12345",
                                        "Karolína_Dvořáková_4711",
                                        memory_id};
  std::vector<std::string> args = {"--seed",  "4",        "--count",      "3",       "--timeout",
                                   "0.5",     "--memory", "64",           "--json",  "r.json",
                                   "--junit", "r.xml",    "--no-sandbox", "--grade", "wordfactor"};
  args.insert(args.end(), solutions.begin(), solutions.end());
  const ProcessResult got = class_.check(args);
  EXPECT_EQ(got.status, 1) << got.out << got.err;

  std::vector<std::string> rows;  // the table: each id where its row starts
  rows.reserve(ids.size() + 2);
  for (const std::string& id : ids) rows.push_back("\n" + id + (id.size() > 40 ? "\n" : " "));
  rows.insert(rows.begin() + 2, "\n  solution: y/alice/a.out bare_cofactor wordfactor");
  rows.insert(rows.begin() + 6, "\n  solution: a_out/prog");
  EXPECT_TRUE(in_order(got.out, rows));
  std::istringstream lines(got.out);
  for (std::string line; std::getline(lines, line);) {
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    });
    EXPECT_LE(columns, 100) << line;
  }

  std::string expected_ids;
  for (std::size_t i = 0; i < ids.size(); ++i) expected_ids += ids[i] + " " + solutions[i] + "\n";
  EXPECT_EQ(python("import json, sys\n"
                   "for s in json.load(open(sys.argv[1], encoding='utf-8'))['solutions']:\n"
                   "    print(s['id'], s['name'])",
                   class_.folder() / "r.json"),
            expected_ids);

  // Each suite named by its id, its class names the id and a kind, every
  // test's full name unique in the document; the first failure of each
  // kind with its message.
  const std::string junit = python(R"(
import sys, xml.dom.minidom
d = xml.dom.minidom.parse(sys.argv[1])
seen, messages = set(), {}
for s in d.getElementsByTagName('testsuite'):
    id = s.getAttribute('name')
    assert '/' not in id and '.' not in id, id
    print(id)
    for c in s.getElementsByTagName('testcase'):
        assert c.getAttribute('classname') in [id + '.' + k for k in ('edge', 'generated', 'large')]
        full = c.getAttribute('classname') + '.' + c.getAttribute('name')
        assert full not in seen, full
        seen.add(full)
        for f in c.getElementsByTagName('failure'):
            messages.setdefault(f.getAttribute('type'), f.getAttribute('message'))
for kind in sorted(messages):
    print(kind, '=', messages[kind])
)",
                                   class_.folder() / "r.xml");
  std::string suites;
  for (const std::string& id : ids) suites += id + "\n";
  EXPECT_EQ(junit.substr(0, suites.size()), suites) << junit;
  EXPECT_TRUE(in_order(
      junit,
      {"\nmemory_limit_exceeded = memory limit exceeded: its processes held more than 64 MiB of "
       "resident memory",
       "\ntimeout = timeout: no answer within ", " s of CPU time",
       "\nwrong_output = wrong output: line 2 differs"}))
      << junit;
}

// --max-failures: the cases after a solution's second failure are not run,
// the same ones at one run at a time and at fifteen, whatever had finished.
TEST(Grading, MaxFailuresGivesTheSameVerdictsAtAnyParallelism) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  TemporaryFolder folder;
  std::string verdicts[2];
  for (const int j : {0, 1}) {
    const std::string json = folder / (j == 0 ? "r0.json" : "r1.json");
    const ProcessResult got =
        check({"--seed", "5", "--count", "20", "--max-failures", "2", "-j", j == 0 ? "1" : "15",
               "--json", json, "--no-sandbox", "--grade", "wordfactor", kWordfactor,
               faulty("bare_cofactor", "wordfactor"), faulty("crash_on_large", "wordfactor")});
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, 1) << got.out << got.err;
    verdicts[j] = python(kJsonVerdicts, json);
    // No large instance of bare_cofactor's ran: its time is "-", not 0.
    std::istringstream row(got.out.substr(got.out.find("\ntests ") + 1));
    std::string id, verdict, score, edge, generated, large, time;
    row >> id >> verdict >> score >> edge >> generated >> large >> time;
    EXPECT_EQ(large, "0/2") << got.out;
    EXPECT_EQ(time, "-") << got.out;
  }
  EXPECT_EQ(verdicts[0], verdicts[1]);
  // bare_cofactor fails cofactor_prime first, then square_cofactor: what
  // follows is not run, to the large instances.
  EXPECT_NE(verdicts[0].find("| cofactor_prime wrong_output, square_cofactor wrong_output, "),
            std::string::npos)
      << verdicts[0];
  const std::size_t bare = verdicts[0].find(faulty("bare_cofactor", "wordfactor"));
  const std::string line = verdicts[0].substr(bare, verdicts[0].find('\n', bare) - bare);
  EXPECT_EQ(line.find("two_large_primes wrong_output"), std::string::npos) << line;
  EXPECT_NE(line.find("seed-5 not_run"), std::string::npos) << line;
  EXPECT_NE(verdicts[0].find(kWordfactor + " passed None"), std::string::npos) << verdicts[0];
  // One solution's report counts the cases not run apart from the failures.
  const ProcessResult one = check({"--seed", "3", "--count", "5", "--max-failures", "2",
                                   "wordfactor", kFaulty, "bare_cofactor", "wordfactor"});
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.out.find("\n28 cases not run: they come after failure 2 (--max-failures)\n\n"
                         "Summary: 7 of 37 cases passed, 2 failed, 28 not run (seed 3)\n"),
            std::string::npos)
      << one.out;
}

// The bytes of every file below folder.
std::uintmax_t bytes_below(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

// --keep-runs: per solution and case the streams and a meta file, and the
// bound on the folder that stops keeping (a solution writing without end
// on invalid input: each such run may take the whole --max-output of 1 MiB,
// so the second of them no longer fits in 2 MiB) and says so.
TEST(Grading, KeepRunsWritesEveryRunUntilItsBound) {
  TemporaryFolder folder;
  const fs::path kept = folder / "kept";
  const ProcessResult got =
      check({"--seed", "4", "--count", "2", "--max-output", "1", "--keep-runs", kept,
             "--keep-runs-limit", "2", "--no-sandbox", "--grade", "wordfactor", kWordfactor,
             faulty("one_wrong", "wordfactor"), faulty("endless_output", "wordfactor")});
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  std::vector<fs::path> solutions;
  for (const auto& entry : fs::directory_iterator(kept))
    if (entry.is_directory()) solutions.push_back(entry.path());
  std::sort(solutions.begin(), solutions.end());
  ASSERT_EQ(solutions.size(), 3u);
  EXPECT_EQ(solutions[0].filename().string().substr(0, 2), "1-");
  // Ours: every case kept, its output the reference's.
  EXPECT_EQ(read_file(solutions[0] / "0001-one.out"), "Prvociselny rozklad cisla 1 je:\n1\n");
  const std::string meta = read_file(solutions[0] / "0001-one.meta");
  for (const char* line : {"verdict: passed\n", "status: 0\n", "signal: none\n",
                           "memory_limit_mib: 1024\n", "output_limit_bytes: 1048576\n"})
    EXPECT_NE(meta.find(line), std::string::npos) << line << meta;
  for (const char* key : {"\ncpu_limit_seconds: ", "\npeak_memory_kib: ", "\nwall_seconds: "})
    EXPECT_NE(meta.find(key), std::string::npos) << key << meta;
  EXPECT_TRUE(fs::exists(solutions[0] / "0034-large_hard.meta"));
  EXPECT_NE(read_file(solutions[1] / "0001-one.meta").find("verdict: wrong_output\n"),
            std::string::npos);
  // The flood: its first endless run kept up to the output limit, the next
  // one not, nor anything after it; the folder within its bound.
  EXPECT_EQ(fs::file_size(solutions[2] / "0023-trailing_characters.out"), 1u << 20);
  EXPECT_NE(read_file(solutions[2] / "0023-trailing_characters.meta")
                .find("\nstdout_kept_bytes: 1048576\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(solutions[2] / "0024-negative_after_numbers.out"));
  EXPECT_FALSE(fs::exists(solutions[2] / "0025-empty_line.meta"));
  EXPECT_LE(bytes_below(kept), 2u << 20);
  // Each folder is its number and the solution's id; the note names the id.
  const std::string flood_id = solutions[2].filename().string().substr(2);
  EXPECT_NE(read_file(kept / "STOPPED")
                .find("keeping stopped at " + flood_id + ", case negative_after_numbers"),
            std::string::npos);
  EXPECT_NE(read_file(solutions[2] / "0001-one.meta").find("solution: " + flood_id + "\n"),
            std::string::npos);
  EXPECT_NE(got.out.find("\nStopped keeping at "), std::string::npos) << got.out;
  // A folder with something in it is refused before any run.
  const ProcessResult again = check(
      {"--count", "1", "--keep-runs", kept, "--no-sandbox", "--grade", "wordfactor", kWordfactor});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("must be a new or empty folder"), std::string::npos) << again.err;
}

// A run writing 3 MB of output and 300 kB of error, far past what memory
// keeps for the comparison: the kept files hold every byte.
TEST(Grading, KeepRunsHoldsTheWholeStreams) {
  TemporaryFolder folder;
  fs::create_directory(folder / "wordy");
  const fs::path script = fs::path(folder / "wordy") / "run";
  write_file(script, "#!/bin/sh\nyes output | head -c 3000000\nyes error | head -c 300000 >&2\n");
  fs::permissions(script, fs::perms::owner_all);
  const fs::path kept = folder / "kept";
  const ProcessResult got = check({"--case", "one", "--keep-runs", kept, "wordfactor", script});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  const fs::path run = kept / "1-wordy";
  std::string out, err;
  while (out.size() < 3000000) out += "output\n";
  while (err.size() < 300000) err += "error\n";
  out.resize(3000000);
  err.resize(300000);
  EXPECT_TRUE(read_file(run / "0001-one.out") == out);
  EXPECT_TRUE(read_file(run / "0001-one.err") == err);
  EXPECT_NE(read_file(run / "0001-one.meta").find("\nstdout_bytes: 3000000\n"), std::string::npos);
}

// A class of 80 solutions under a limit of 64 descriptors (set by the shell
// that starts factorcheck): every run is kept, since a solution's folder is
// open only while a file in it is made.
TEST(Grading, KeepRunsOfAClassLargerThanTheDescriptorLimit) {
  constexpr int kSolutions = 80;
  TemporaryFolder folder;
  std::vector<std::string> args = {"-c",           "ulimit -n 64 && exec \"$@\"",
                                   "sh",           kFactorcheck,
                                   "--case",       "one",
                                   "--keep-runs",  folder / "kept",
                                   "--no-sandbox", "--grade",
                                   "wordfactor"};
  for (int k = 1; k <= kSolutions; ++k) {
    const fs::path solution = folder / std::to_string(k);
    fs::create_directory(solution);
    fs::create_symlink(kWordfactor, solution / "run");
    args.push_back(solution / "run");
  }
  const ProcessResult got =
      run_process("/bin/sh", "", args, "", testing_support::Output::pipe, 120);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_NE(got.out.find("Kept " + std::to_string(kSolutions) + " runs"), std::string::npos)
      << got.out;
  std::size_t kept = 0;
  for (const auto& entry : fs::directory_iterator(folder / "kept"))
    kept += fs::exists(entry.path() / "0001-one.meta") && fs::exists(entry.path() / "0001-one.out");
  EXPECT_EQ(kept, static_cast<std::size_t>(kSolutions));
}

// With --max-failures 1, a solution failing its first case has only that
// case kept (the cases after it that its round ran are "not run"); a second
// grading from --cache keeps the same runs from the results it kept.
TEST(Grading, KeepRunsKeepsWhatWasJudged) {
  TemporaryFolder folder;
  const std::string cache = folder / "cache";
  for (const char* kept : {"first", "again"}) {
    const ProcessResult got =
        check({"--seed", "2", "--count", "1", "--max-failures", "1", "--cache", cache,
               "--keep-runs", folder / kept, "--no-sandbox", "--grade", "wordfactor", kWordfactor,
               faulty("one_wrong", "wordfactor")});
    EXPECT_EQ(got.status, 1) << got.out << got.err;
    std::vector<fs::path> solutions;
    for (const auto& entry : fs::directory_iterator(folder / kept)) {
      if (entry.is_directory()) solutions.push_back(entry.path());
    }
    std::sort(solutions.begin(), solutions.end());
    ASSERT_EQ(solutions.size(), 2u) << kept;
    EXPECT_EQ(read_file(solutions[0] / "0002-two.out"), "Prvociselny rozklad cisla 2 je:\n2\n")
        << kept;
    EXPECT_TRUE(fs::exists(solutions[0] / "0033-large_hard.meta")) << kept;
    EXPECT_NE(read_file(solutions[1] / "0001-one.meta").find("verdict: wrong_output\n"),
              std::string::npos)
        << kept;
    EXPECT_EQ(std::distance(fs::directory_iterator(solutions[1]), fs::directory_iterator()), 3)
        << kept;
  }
}

// A run that replaces its solution's folder in DIR by a link to a folder
// elsewhere and puts a link to a file elsewhere where a meta file goes:
// the link in the folder's place is refused, not followed, for the later
// runs' streams and for the meta files, nothing is written elsewhere, and
// the folder is named in the error.
TEST(Grading, KeepRunsWritesNothingOutsideItsFolder) {
  TemporaryFolder folder;
  const fs::path kept = folder / "kept";
  const fs::path outside = folder / "outside";
  fs::create_directory(outside);
  write_file(outside / "victim", "untouched");
  fs::create_directory(folder / "sneaky");
  const fs::path script = fs::path(folder / "sneaky") / "run";
  write_file(script, "#!/bin/sh\nfor d in '" + kept.string() +
                         "'/1-*; do\n  [ -L \"$d\" ] && break\n"
                         "  mv \"$d\" \"$d.moved\" && ln -s '" +
                         outside.string() + "' \"$d\"\n  ln -s '" + (outside / "victim").string() +
                         "' \"$d.moved/0001-one.meta\"\ndone\nexec '" + kWordfactor + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  const ProcessResult got =
      check({"--seed", "1", "--count", "1", "-j", "1", "--keep-runs", kept, "wordfactor", script});
  EXPECT_EQ(got.status, 2) << got.out << got.err;
  EXPECT_NE(got.err.find("cannot write '" + (kept / "1-sneaky").string() + "'"), std::string::npos)
      << got.err;
  EXPECT_EQ(read_file(outside / "victim"), "untouched");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(kept / "1-sneaky.moved" / "0002-two.out"));
}

// A solution that counts its runs: a script that appends a line to count
// and runs ours; note changes its bytes.
void counting_solution(const fs::path& script, const fs::path& count, const std::string& note) {
  write_file(script, "#!/bin/sh\n# " + note + "\necho run >> '" + count.string() + "'\nexec '" +
                         kWordfactor + "'\n");
  fs::permissions(script, fs::perms::owner_all);
}

std::size_t runs_counted(const fs::path& count) {
  const std::string text = read_file(count);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every case's time limits in a JSON document, in order.
std::string limits_in(const fs::path& json) {
  const std::string text = read_file(json);
  std::string limits;
  for (std::size_t at = text.find("\"time_limit_seconds\": ", text.find("\"cases\""));
       at != std::string::npos; at = text.find("\"time_limit_seconds\": ", at + 1))
    limits += text.substr(at, text.find(',', at) - at) + ";";
  return limits;
}

// --cache: a second call after changing one solution runs only that one, on
// the same cases under the same limits, and shows the other as kept;
// --regrade runs both; a folder made with other options is refused.
TEST(Grading, CacheRunsOnlyWhatChanged) {
  TemporaryFolder folder;
  // Each in a folder of its own: ids "a" and "b".
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  const fs::path a = fs::path(folder / "a") / "run.sh", b = fs::path(folder / "b") / "run.sh",
                 cache = folder / "cache";
  counting_solution(a, folder / "a.count", "a");
  counting_solution(b, folder / "b.count", "b");
  const auto grade = [&](const std::vector<std::string>& more, const std::string& json) {
    std::vector<std::string> args = {"--count", "3", "--cache", cache, "--json", folder / json};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {"--no-sandbox", "--grade", "wordfactor", a, b});
    return check(args);
  };
  const ProcessResult first = grade({}, "1.json");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const std::size_t cases = runs_counted(folder / "a.count");
  EXPECT_EQ(cases, 35u);  // the edge cases, 3 generated, 2 large
  EXPECT_EQ(runs_counted(folder / "b.count"), cases);

  counting_solution(b, folder / "b.count", "b, handed in late");
  const ProcessResult second = grade({}, "2.json");
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_EQ(runs_counted(folder / "a.count"), cases);
  EXPECT_EQ(runs_counted(folder / "b.count"), 2 * cases);
  // The table's row of the solution with id.
  const auto row = [&](const std::string& id) {
    const std::size_t at = second.out.find("\n" + id + " ");
    return at == std::string::npos ? ""
                                   : second.out.substr(at + 1, second.out.find('\n', at + 1) - at);
  };
  EXPECT_NE(row("a").find(" passed (kept) "), std::string::npos) << second.out;
  EXPECT_NE(row("b").find(" passed "), std::string::npos) << second.out;
  EXPECT_EQ(row("b").find("(kept)"), std::string::npos) << second.out;
  EXPECT_EQ(limits_in(folder / "2.json"), limits_in(folder / "1.json"));
  EXPECT_NE(limits_in(folder / "1.json"), "");
  // The seed is the folder's: the same in both.
  const std::size_t seed = first.out.find("(seed ");
  EXPECT_EQ(second.out.substr(seed, 20), first.out.substr(seed, 20));

  const ProcessResult all = grade({"--regrade"}, "3.json");
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  EXPECT_EQ(runs_counted(folder / "a.count"), 2 * cases);
  EXPECT_EQ(runs_counted(folder / "b.count"), 3 * cases);
  EXPECT_EQ(limits_in(folder / "3.json"), limits_in(folder / "1.json"));

  const ProcessResult other = grade({"--memory", "64"}, "4.json");
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("was made for other options (wordfactor --count 3)"), std::string::npos)
      << other.err;
  EXPECT_EQ(runs_counted(folder / "a.count"), 2 * cases);
}

TEST(Grading, StrictFailsTheOtherAllowedAnswers) {
  Submissions class_;
  const std::string alice = class_.add("alice/a.out", kWordfactor);
  const std::string carol = class_.add("carol/a.out", kCorrect) + " wordfactor cofactor_one";
  const ProcessResult got = class_.check({"--strict", "--seed", "2", "--count", "3", "--no-sandbox",
                                          "--grade", "wordfactor", alice, carol});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  EXPECT_TRUE(
      in_order(got.out, {"\nalice ", " passed ", "\ncarol ", " failed ", "\n  first failing case ",
                         " product_across_the_bound: wrong output\n",
                         "  other allowed answers: factors_and_cofactor: \"2 x 1 x 1000003\"\n",
                         "1 of 2 solutions passed every case", "failed under --strict"}));
}

TEST(Grading, OneSolutionWritesBothFormatsBesideItsReport) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  TemporaryFolder folder;
  const ProcessResult got =
      check({"--seed", "3", "--count", "5", "--json", folder / "r.json", "--junit",
             folder / "r.xml", "longfactor", kFaulty, "no_error_message", "longfactor"});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  EXPECT_NE(got.out.find("FAIL edge case "), std::string::npos) << got.out;
  EXPECT_NE(got.out.find("\nSummary: "), std::string::npos) << got.out;
  const std::string json = python(kJsonVerdicts, folder / "r.json");
  // The id of the one solution, as of every other, beside the command as given.
  EXPECT_EQ(json.find(factor::check::solution_id({kFaulty, "no_error_message", "longfactor"}) +
                      " " + kFaulty + " no_error_message longfactor failed empty_line "),
            0u)
      << json;
  EXPECT_NE(json.find("| empty_line wrong_error_message, trailing_blank wrong_error_message"),
            std::string::npos)
      << json;
  const std::string junit = python(kJunitVerdicts, folder / "r.xml");
  EXPECT_NE(junit.find(" wrong_error_message"), std::string::npos) << junit;
}

// A run killed for its output is recorded as killed: no status, the
// signal, stopped by its output; one that exited keeps its status.
TEST(Grading, TheJsonOfARunKilledForItsOutputNamesTheSignal) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  TemporaryFolder folder;
  const ProcessResult got =
      check({"--seed", "1", "--count", "1", "--max-output", "1", "--json", folder / "r.json",
             "wordfactor", kFaulty, "flood_stderr", "wordfactor"});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  const std::string fields = python(R"(
import json, sys
c = json.load(open(sys.argv[1], encoding='utf-8'))['solutions'][0]['cases'][0]
print(c['verdict'], c['status'], c['signal'], c['stopped'], c['output_capped'])
)",
                                    folder / "r.json");
  EXPECT_EQ(fields, "too_much_output None 9 output True\n");
}

// A single check's command as its name: each word as a shell reads it
// back, a quote in a path too.
TEST(Grading, TheJsonNamesACommandAsTheShellReadsItBack) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  TemporaryFolder folder;
  const std::string program = folder / "it's";
  fs::create_symlink(CORRECT_SOLUTION_PATH, program);
  const ProcessResult got = check({"--seed", "1", "--count", "1", "--json", folder / "r.json",
                                   "wordfactor", program, "wordfactor"});
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  const std::string words = python(R"(
import json, shlex, sys
print('|'.join(shlex.split(json.load(open(sys.argv[1], encoding='utf-8'))['solutions'][0]['name'])))
)",
                                   folder / "r.json");
  EXPECT_EQ(words, program + "|wordfactor\n");
}

// Names that a spreadsheet would run as formulas reach the gradebook as
// text: a name cell with one "'" before it, an id that starts with none
// (read back by Python's csv module); and a compile error that quotes code
// points XML forbids (U+FFFE, U+FFFF) leaves the JUnit file well-formed.
TEST(Grading, NoCellIsAFormulaAndTheJunitParsesWhateverABuildSays) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  Submissions class_;
  const std::vector<std::string> names = {"=HYPERLINK(\"http:--x.invalid\",\"grade me\")",
                                          "@SUM(1+1)", "-2_3", "+1"};
  std::vector<std::string> args = {"--count",      "1",       "--csv",
                                   "r.csv",        "--junit", "r.xml",
                                   "--no-sandbox", "--grade", "wordfactor"};
  for (const std::string& name : names) args.push_back(class_.add(name + "/a.out", kWordfactor));
  fs::create_directories(class_.folder().path() / "odd");
  write_file(class_.folder().path() / "odd/main.c", "#error \xef\xbf\xbe \xef\xbf\xbf\n");
  args.push_back("odd");
  const ProcessResult got = class_.check(args);
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  const std::string cells = python(R"(
import csv, sys
for row in list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))[1:]:
    print(row[0], '|', row[1])
)",
                                   class_.folder() / "r.csv");
  EXPECT_EQ(cells,
            "_HYPERLINK__http_--x_invalid___grade_me__ | '=HYPERLINK(\"http:--x.invalid\",\"grade "
            "me\")/a.out\n_SUM_1_1_ | '@SUM(1+1)/a.out\n_-2_3 | '-2_3/a.out\n_1 | '+1/a.out\n"
            "odd | odd\n");
  EXPECT_EQ(python("import sys, xml.dom.minidom\nxml.dom.minidom.parse(sys.argv[1]); print('ok')",
                   class_.folder() / "r.xml"),
            "ok\n");
}

// One solution graded: its title and its last line speak of one.
TEST(Grading, OfOneSolutionSaysSo) {
  const ProcessResult got =
      check({"--count", "1", "--no-sandbox", "--grade", "wordfactor", kWordfactor});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_NE(got.out.find("Grading 1 solution on 33 cases of wordfactor"), std::string::npos)
      << got.out;
  EXPECT_NE(got.out.find("\n1 of 1 solution passed every case\n"), std::string::npos) << got.out;
}

struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string message;
};

class GradingUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(GradingUsage, IsAnErrorWithStatusTwoBeforeAnyRun) {
  const ProcessResult got = check(GetParam().args, 30);
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.out, "");
  EXPECT_NE(got.err.find(GetParam().message), std::string::npos) << got.err;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, GradingUsage,
    testing::Values(
        UsageCase{
            "grade_nothing", {"--no-sandbox", "--grade", "wordfactor"}, "no SOLUTION to grade"},
        UsageCase{"twice",
                  {"--no-sandbox", "--grade", "wordfactor", "./a", "./a"},
                  "'./a' is given twice"},
        UsageCase{"no_list",
                  {"--solutions", "/no/such/list", "wordfactor"},
                  "cannot read the list of solutions '/no/such/list'"},
        UsageCase{"replace_alone", {"--replace", "wordfactor", "./a"}, "--replace goes with"},
        UsageCase{"cases_and_seed",
                  {"--cases", "/tmp", "--seed", "1", "wordfactor", "./a"},
                  "--cases takes the cases from DIR"},
        UsageCase{"no_set", {"--cases", "/no/such/set", "wordfactor", kWordfactor}, "manifest"},
        UsageCase{"write_with_json",
                  {"--write", "/tmp/x", "--json", "/tmp/x.json", "wordfactor"},
                  "--write runs no COMMAND"},
        UsageCase{"json_unwritable",
                  {"--count", "0", "--json", "/no/such/dir/r.json", "wordfactor", kWordfactor},
                  "cannot write '/no/such/dir/r.json'"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

}  // namespace
