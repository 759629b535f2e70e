// Test sets on disk: --write into a new or empty folder only, the same
// folder twice from one seed, a manifest of every case, --cases giving the
// seed's verdicts, and --case with the whole difference.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "check_cases.hpp"
#include "check_support.hpp"
#include "file_text.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

using namespace testing_support::programs;
using testing_support::check;
using testing_support::faulty;
using testing_support::have_python;
using testing_support::kJsonVerdicts;
using testing_support::ProcessResult;
using testing_support::python;
using testing_support::read_file;
using testing_support::TemporaryFolder;
using testing_support::write_file;

// The files of a folder, by name.
std::map<std::string, std::string> contents(const fs::path& dir) {
  // The map sorts by name, so two folders compare equal with == whatever order the directory
  // iterator lists their entries in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

TEST(TestSet, WrittenTwiceFromOneSeedIsTheSameAndItsManifestListsEveryCase) {
  TemporaryFolder folder;
  const std::vector<std::string> options = {"--seed", "99", "--count", "12", "longfactor"};
  // The two runs differ in their folder alone; seed, count and program come from the shared
  // options.
  std::vector<std::string> first = {"--write", folder / "a"}, second = {"--write", folder / "b"};
  first.insert(first.end(), options.begin(), options.end());
  second.insert(second.end(), options.begin(), options.end());
  const ProcessResult wrote = check(first);
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  EXPECT_NE(wrote.out.find(" seed 99, "), std::string::npos) << wrote.out;
  ASSERT_EQ(check(second).status, 0);
  const auto a = contents(folder.path() / "a");
  // This compares names and texts, the manifest included, so nothing written may depend on the
  // folder or on the moment of writing.
  EXPECT_EQ(a, contents(folder.path() / "b"));

  // The manifest: a row per case, in the order of the numbers, each with
  // its four files and the file of its other accepted answers where it has
  // them; nothing else in the folder.
  std::istringstream manifest(a.at("manifest.tsv"));
  std::string line;
  std::getline(manifest, line);
  EXPECT_EQ(line.find("# factorcheck test set: program longfactor, seed 99, "), 0u) << line;
  std::getline(manifest, line);
  EXPECT_EQ(line, "stem\tkind\tseed\topen_points\taccepted\ttime_limit_seconds\tdescription");
  std::size_t rows = 0, accepted = 0;
  std::map<std::string, int> kinds;
  std::map<std::string, std::string> points;  // by case name
  while (std::getline(manifest, line)) {
    ++rows;
    std::vector<std::string> f;
    // Splits at tabs and keeps empty fields. For the last field end is npos, so substr takes the
    // rest of the line, and the loop condition then stops before at is used again.
    for (std::size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
      end = line.find('\t', at);
      f.push_back(line.substr(at, end - at));
    }
    // An assertion that ends the test, because the checks below index the fields up to f[5].
    ASSERT_EQ(f.size(), 7u) << line;
    const std::string number = std::to_string(rows);
    // Stems carry the row number padded to four digits: row 7 gets three zeros and "7-", so its
    // stem starts with "0007-". The padding works for up to 9999 rows.
    EXPECT_EQ(f[0].substr(0, 5), std::string(4 - number.size(), '0') + number + "-") << line;
    for (const char* extension : {".in", ".out", ".err", ".status"})
      EXPECT_EQ(a.count(f[0] + extension), 1u) << f[0] << extension;
    ++kinds[f[1]];
    // Drops the number and its dash, so "0001-one" is stored as "one" and the checks below need
    // not know a case's position.
    points[f[0].substr(5)] = f[3];
    // A "-" stands for no file of other answers. Where a file is named, the row must also name an
    // open point, since that is what allows a second answer.
    if (f[4] != "-") {
      ++accepted;
      EXPECT_EQ(f[4], f[0] + ".accepted");
      EXPECT_EQ(a.count(f[4]), 1u) << f[4];
      EXPECT_NE(f[3], "-") << line;
    }
    EXPECT_GT(std::stod(f[5]), 0) << line;
  }
  // Four files per row, one per accepted file and the manifest itself. The loop has already found
  // the listed files, so an equal total means that the folder holds nothing else.
  EXPECT_EQ(a.size(), rows * 4 + accepted + 1);
  // Looking up a name that no row had yields an empty string, which fails these comparisons
  // instead of throwing.
  EXPECT_EQ(points["one"], "-");
  EXPECT_EQ(points["two_hundred_digits"], "long_line");
  EXPECT_EQ(points["product_across_the_bound"], "factors_and_cofactor");
  for (const auto& [name, text] : a) {
    if (name.ends_with("-two_hundred_digits.accepted")) {
      EXPECT_NE(text.find("invalid_input_after\t0\tlong_line\n"), std::string::npos) << text;
    }
    if (name.ends_with("-product_across_the_bound.accepted")) {
      EXPECT_EQ(text, "line\t2\tfactors_and_cofactor\t999983 x 1 x 1000003\n");
    }
  }
  EXPECT_EQ(kinds["generated"], 12);
  EXPECT_EQ(kinds["large"], 1);
  EXPECT_GT(kinds["edge"], 20);
  EXPECT_EQ(kinds.size(), 3u);
}

TEST(TestSet, ANonEmptyFolderIsRefusedAndReplaceTakesOnlyASetWrittenBefore) {
  TemporaryFolder folder;
  const std::string dir = folder / "set";
  fs::create_directory(dir);
  write_file(fs::path(dir) / "notes.txt", "mine\n");
  const std::vector<std::string> write = {"--write", dir, "--seed",    "1",
                                          "--count", "2", "wordfactor"};
  // Both attempts must end with status 2, but for different reasons: without --replace the folder
  // is not empty, and with it the folder has no test set that could be replaced.
  for (const bool replace : {false, true}) {
    std::vector<std::string> args = write;
    if (replace) args.insert(args.begin(), "--replace");
    const ProcessResult refused = check(args);
    EXPECT_EQ(refused.status, 2) << replace;
    EXPECT_NE(refused.err.find(replace ? "holds no test set" : "is not empty"), std::string::npos)
        << refused.err;
    EXPECT_EQ(contents(dir).size(), 1u);  // nothing written, nothing removed
  }
  // The folder itself stays, now empty, so the same command that was refused above must succeed.
  fs::remove(fs::path(dir) / "notes.txt");
  ASSERT_EQ(check(write).status, 0);
  const auto old = contents(dir);
  // A set of another seed and count replaces the old one whole.
  const ProcessResult replaced =
      check({"--write", dir, "--replace", "--seed", "2", "--count", "1", "wordfactor"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  const auto now = contents(dir);
  // The count went from 2 to 1, so one generated case with its four files is gone. Files left over
  // from the old set would make this number too large.
  EXPECT_EQ(now.size(), old.size() - 4);
  EXPECT_NE(now.at("manifest.tsv"), old.at("manifest.tsv"));
  // A stranger beside a set: nothing replaced.
  write_file(fs::path(dir) / "notes.txt", "mine\n");
  EXPECT_EQ(check({"--write", dir, "--replace", "--count", "0", "wordfactor"}).status, 2);
  // The one file more is notes.txt; the set written with --count 1 is still there in full.
  EXPECT_EQ(contents(dir).size(), now.size() + 1);
}

TEST(TestSet, CasesFromAWrittenSetGiveTheVerdictsOfTheSeedThatWroteIt) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  TemporaryFolder folder;
  ASSERT_EQ(check({"--write", folder / "set", "--seed", "21", "--count", "8", "wordfactor"}).status,
            0);
  const std::vector<std::string> solutions = {
      kWordfactor, faulty("bare_cofactor", "wordfactor"), faulty("exponents_always", "wordfactor"),
      faulty("trailing_blank", "wordfactor"), kCorrect + " wordfactor cofactor_one"};
  // The two argument lists differ in where the cases come from and in the results file; the
  // solutions are appended to both in the same order.
  std::vector<std::string> from_seed = {
      "--seed", "21", "--count", "8", "--json", folder / "seed.json", "--grade", "wordfactor"};
  std::vector<std::string> from_set = {"--cases",           folder / "set", "--json",
                                       folder / "set.json", "--grade",      "wordfactor"};
  from_seed.insert(from_seed.end(), solutions.begin(), solutions.end());
  from_set.insert(from_set.end(), solutions.begin(), solutions.end());
  // Status 1 is expected from both runs, because some of the solutions fail even though the others
  // pass.
  EXPECT_EQ(check(from_seed).status, 1);
  const ProcessResult got = check(from_set);
  EXPECT_EQ(got.status, 1) << got.err;
  EXPECT_NE(got.out.find(", from " + folder / "set" + ")"), std::string::npos) << got.out;
  // The printed verdicts are compared, not the JSON files, since those also hold measured times
  // that change from run to run.
  const std::string verdicts = python(kJsonVerdicts, folder / "seed.json");
  EXPECT_EQ(python(kJsonVerdicts, folder / "set.json"), verdicts);
  EXPECT_NE(verdicts.find(" trailing_blank wordfactor failed one "), std::string::npos) << verdicts;
  // None is Python's form of a null first failure: this solution passes, and its choice on the
  // open point is recorded as "other".
  EXPECT_NE(verdicts.find(" cofactor_one passed None factors_and_cofactor=other "),
            std::string::npos)
      << verdicts;

  // A set of the other program, or a damaged one, is refused before any run.
  EXPECT_NE(check({"--cases", folder / "set", "longfactor", kLongfactor}).err.find("wordfactor"),
            std::string::npos);
  // The manifest still lists this case, so loading the set must notice the lost file and name it.
  fs::remove(folder.path() / "set" / "0003-exponents.out");
  const ProcessResult damaged = check({"--cases", folder / "set", "wordfactor", kWordfactor});
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find("0003-exponents.out"), std::string::npos) << damaged.err;
}

TEST(TestSet, AManifestsTimeLimitIsAFloorOfThisMachinesOwn) {
  if (!have_python()) GTEST_SKIP() << "python3 with json and xml.dom.minidom is needed";
  TemporaryFolder folder;
  ASSERT_EQ(check({"--write", folder / "set", "--count", "1", "wordfactor"}).status, 0);
  const fs::path manifest = folder.path() / "set" / "manifest.tsv";
  std::string text = read_file(manifest);
  // One limit far above what a small case needs and one far below. The tab after the stem makes
  // the search match a whole stem.
  for (const auto& [stem, limit] : {std::pair{"0001-one\t", "77"}, {"0002-two\t", "0.001"}}) {
    const std::size_t row = text.find(stem);
    ASSERT_NE(row, std::string::npos);
    std::size_t field = row;
    // Five tabs lead from the start of the row to its sixth column, time_limit_seconds; the
    // replaced text ends at the tab before the description.
    for (int i = 0; i < 5; ++i) field = text.find('\t', field) + 1;
    text.replace(field, text.find('\t', field) - field, limit);
  }
  write_file(manifest, text);
  ASSERT_EQ(
      check({"--cases", folder / "set", "--json", folder / "r.json", "wordfactor", kWordfactor})
          .status,
      0);
  // The larger limit wins: 77 is kept, while 0.001 gives way to the machine's own limit of at
  // least 1 second. That limit varies, so Python prints a comparison for it and not its value.
  EXPECT_EQ(python("import json, sys\n"
                   "c = json.load(open(sys.argv[1]))['solutions'][0]['cases']\n"
                   "print(c[0]['time_limit_seconds'], c[1]['time_limit_seconds'] >= 1)",
                   folder / "r.json"),
            "77 True\n");
}

TEST(TestSet, OneCaseRerunsWithItsWholeDifference) {
  // Every line "1 x C" of the random numbers differs, each a hunk of its own.
  const ProcessResult large = check({"--seed", "5", "--case", "large_random", "wordfactor", kFaulty,
                                     "bare_cofactor", "wordfactor"});
  EXPECT_EQ(large.status, 1) << large.err;
  EXPECT_NE(large.out.find("Summary: 0 of 1 case passed"), std::string::npos) << large.out;
  EXPECT_NE(large.out.find("Repeat this check with: factorcheck --seed 5 --case large_random "),
            std::string::npos)
      << large.out;
  const std::size_t whole = large.out.find("the whole difference of standard output");
  ASSERT_NE(whole, std::string::npos) << large.out;
  std::size_t hunks = 0;
  // Each search starts one past the last match, or it would find the same hunk forever; npos ends
  // the loop.
  for (std::size_t at = whole;
       (at = large.out.find("\n    @@ expected line ", at + 1)) != std::string::npos;) {
    ++hunks;
  }
  EXPECT_GT(hunks, 20u) << large.out;
  EXPECT_NE(large.out.find("\n    - \"1 x "), std::string::npos);

  // A generated instance by its seed, and a case of a written set by its stem.
  const ProcessResult generated =
      check({"--case", "seed-123", "wordfactor", kFaulty, "trailing_blank", "wordfactor"});
  EXPECT_NE(generated.out.find("generated instance 1/1, seed 123"), std::string::npos)
      << generated.out;
  // The summary names the seed of the case (not the clock's base seed).
  EXPECT_NE(generated.out.find(" failed (seed 123)\n"), std::string::npos) << generated.out;
  TemporaryFolder folder;
  // No seed is given, so the stem used below must belong to an edge case, whose number and name do
  // not depend on the seed.
  ASSERT_EQ(check({"--write", folder / "set", "--count", "1", "wordfactor"}).status, 0);
  const ProcessResult stem = check({"--cases", folder / "set", "--case", "0005-cofactor_prime",
                                    "wordfactor", kFaulty, "bare_cofactor", "wordfactor"});
  EXPECT_EQ(stem.status, 1);
  EXPECT_NE(stem.out.find("FAIL edge case 1/1 'cofactor_prime'"), std::string::npos) << stem.out;
  // The "-" line is the expected one and the "+" line is what the run printed: 1000003 has no
  // smaller factor, and the faulty solution leaves out the "1 x ".
  EXPECT_NE(stem.out.find("    - \"1 x 1000003\"\n    + \"1000003\"\n"), std::string::npos)
      << stem.out;
  // An unknown case name ends with status 2, as a refused folder does, and not with the 1 of a
  // failed case.
  EXPECT_EQ(check({"--case", "no_such_case", "wordfactor", kWordfactor}).status, 2);
}

}  // namespace
