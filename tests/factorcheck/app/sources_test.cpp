// Submissions given as sources: a class of them graded in one call (C in
// several files under a learning-management system's folder name, C++ with
// a warning, a Makefile, Java with its main class in a file of another
// name, Python, one that does not compile, a folder of two languages and
// one of none), their rows, the results for machines and the feedback
// files; the time factor turning a slow Python solution's timeout into a
// pass; a class under hostile names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "check_support.hpp"
#include "command.hpp"
#include "file_text.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "temporary_folder.hpp"
#include "terminal_text.hpp"

namespace {

namespace fs = std::filesystem;
using namespace factor::check;

using namespace testing_support::programs;
using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::run_process;
using testing_support::table_rows;
using testing_support::TemporaryFolder;
using testing_support::write_file;
const fs::path kSubmissions = SUBMISSIONS_DIR;
const char* const kMoodleName = "Novak Jan_12345_assignsubmission_file_";

// The first of the tools that is not on PATH, or "".
std::string missing_tool(const std::vector<std::string>& tools) {
  for (const std::string& tool : tools) {
    if (!find_command(tool)) return tool;
  }
  return "";
}

ProcessResult check(const std::vector<std::string>& args) {
  return run_process(kFactorcheck, "", args, "", testing_support::Output::pipe, 240);
}

class ClassOfSources : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_support::emulator_active())
      GTEST_SKIP() << "factorcheck cannot run under an emulator";
    const std::string missing = missing_tool({"cc", "c++", "make", "javac", "java", "python3"});
    if (!missing.empty()) GTEST_SKIP() << "no " << missing << " on PATH to build the submissions";
    fs::copy(kSubmissions, class_.path(), fs::copy_options::recursive);
    fs::rename(class_ / "c_multi", class_ / kMoodleName);
  }
  // The path of name in the class's folder.
  std::string operator/(const std::string& name) const { return class_ / name; }

 private:
  TemporaryFolder class_;
};

TEST_F(ClassOfSources, GradesEveryLanguageInOneCallWithRowsResultsAndFeedback) {
  std::vector<std::string> args = {"--seed",
                                   "1",
                                   "--case",
                                   "seed-1",
                                   "-j",
                                   "4",
                                   "--time-factor",
                                   "Java=3",
                                   "--json",
                                   *this / "results.json",
                                   "--junit",
                                   *this / "results.xml",
                                   "--feedback",
                                   *this / "feedback",
                                   "--csv",
                                   *this / "results.csv",
                                   "--grade",
                                   "wordfactor"};
  for (const char* s : {kMoodleName, "cpp_warning", "make_target", "java_other_name",
                        "python/sol.py", "broken.c", "two_languages", "no_sources"})
    args.push_back(*this / s);
  const ProcessResult got = check(args);
  ASSERT_EQ(got.status, 1) << got.out << got.err;
  const std::map<std::string, std::string> rows = table_rows(got.out);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Novak_Jan_12345", "passed"},   {"cpp_warning", "passed"},   {"make_target", "passed"},
      {"java_other_name", "passed"},   {"sol", "passed"},           {"broken", "compile error"},
      {"two_languages", "cannot run"}, {"no_sources", "cannot run"}};
  ASSERT_EQ(rows.size(), expected.size()) << got.out;
  for (const auto& [id, verdict] : expected) {
    ASSERT_EQ(rows.count(id), 1u) << id << "\n" << got.out;
    EXPECT_EQ(rows.at(id).find_first_not_of(' '), rows.at(id).find(verdict)) << id;
  }
  EXPECT_NE(rows.at("broken").find("compile error  0.00"), std::string::npos) << got.out;
  EXPECT_NE(rows.at("broken").find("\n  first error: broken.c:1:"), std::string::npos) << got.out;
  EXPECT_NE(rows.at("two_languages").find("sources of 2 languages: C (b.c) Python (a.py)"),
            std::string::npos);
  EXPECT_NE(rows.at("no_sources").find("no source of a known language"), std::string::npos);
  EXPECT_NE(got.out.find("Time limits of Java times 3"), std::string::npos);

  // The compile error's lines, without the build folder, in both result files.
  const std::string json = read_file(*this / "results.json");
  const std::string junit = read_file(*this / "results.xml");
  EXPECT_NE(json.find("\"verdict\": \"compile_error\", \"error\": \"broken.c: "),
            std::string::npos);
  EXPECT_NE(json.find("\"language\": \"Java\", \"time_factor\": 3"), std::string::npos);
  EXPECT_NE(junit.find("<error type=\"compile_error\" message=\"compile error: broken.c: "),
            std::string::npos);
  EXPECT_EQ(json.find("factorcheck-build-"), std::string::npos);
  const std::string csv = read_file(*this / "results.csv");
  EXPECT_NE(csv.find("\r\nbroken,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",compile_error,0.00,"), std::string::npos) << csv;

  // One file per submission, each with its own report.
  const std::string broken = read_file(*this / "feedback/broken.txt");
  EXPECT_NE(broken.find("Verdict: compile error"), std::string::npos) << broken;
  EXPECT_NE(broken.find("broken.c:1:"), std::string::npos) << broken;
  const std::string warned = read_file(*this / "feedback/cpp_warning.txt");
  EXPECT_NE(warned.find("Summary: 1 of 1 case passed"), std::string::npos) << warned;
  EXPECT_NE(warned.find("The build's warnings:"), std::string::npos) << warned;
  EXPECT_NE(warned.find("a warning for the report"), std::string::npos) << warned;
  const std::string java = read_file(*this / "feedback/java_other_name.txt");
  EXPECT_NE(java.find("Java, time limits times 3"), std::string::npos) << java;
  EXPECT_NE(read_file(*this / "feedback/Novak_Jan_12345.txt").find("Submission Novak_Jan_12345: C"),
            std::string::npos);
  EXPECT_NE(read_file(*this / "feedback/two_languages.txt").find("Verdict: cannot run"),
            std::string::npos);
}

// --cache keys a folder of sources by every file in it and by the language
// table's text: the same folder is kept, a changed header or build command
// (the same --languages file, rewritten) runs again.
TEST(CachedSources, RunAgainWhenAFileOrTheLanguageTableChanges) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("cc")) GTEST_SKIP() << "no cc on PATH";
  TemporaryFolder folder;
  const fs::path sources = folder.path() / "alice";
  fs::copy(kSubmissions / "c_multi", sources, fs::copy_options::recursive);
  const auto languages = [&](const char* level) {
    write_file(folder.path() / "c.txt", std::string("language C\nextensions .c\nbuild cc ") +
                                            level +
                                            " -o {dir}/solution {sources}\nrun {dir}/solution\n");
  };
  languages("-O1");
  const auto kept = [&]() {
    std::vector<std::string> args = {"--count",     "2",
                                     "--cache",     folder.path() / "cache",
                                     "--json",      folder.path() / "r.json",
                                     "--languages", folder.path() / "c.txt"};
    args.insert(args.end(), {"--grade", "wordfactor", sources.string()});
    const ProcessResult got = check(args);
    EXPECT_EQ(got.status, 0) << got.out << got.err;
    return read_file(folder.path() / "r.json").find("\"kept\": true") != std::string::npos;
  };
  EXPECT_FALSE(kept());
  EXPECT_TRUE(kept());
  write_file(sources / "fact.h", read_file(sources / "fact.h") + "/* changed */\n");
  EXPECT_FALSE(kept());
  languages("-O2");
  EXPECT_FALSE(kept());
  EXPECT_TRUE(kept());
}

// A grading without options builds in the sandbox: a Makefile that reads a
// file outside its folder, one that writes outside it, and one that fills
// its folder past the bound are held (compile errors that say why, nothing
// read or written), and an honest one beside them passes.
TEST(SandboxedBuild, IsTheDefaultAndHoldsHostileBuilds) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("bwrap")) GTEST_SKIP() << "bubblewrap is not installed";
  if (!missing_tool({"cc", "make"}).empty()) GTEST_SKIP() << "no cc or make on PATH";
  TemporaryFolder folder;
  const std::string secret = folder.path() / "secret.txt", escaped = folder.path() / "escaped";
  write_file(secret, "the teacher's secret\n");
  const std::string build = "cc -O2 -o solution main.c fact.c";
  const std::pair<const char*, std::string> hostile[] = {
      {"reader", "cat '" + secret + "' && " + build},
      {"writer", "echo out > '" + escaped + "' && " + build},
      // Files of 60 MB each, below the limit of one file (64 MiB).
      {"filler", "for i in 1 2 3 4 5 6; do head -c 60000000 /dev/zero > big$$i; done && " + build},
  };
  std::vector<std::string> args = {
      "--seed",  "1",          "--case",
      "seed-1",  "--feedback", folder.path() / "feedback",
      "--grade", "wordfactor", (kSubmissions / "make_target").string()};
  for (const auto& [name, recipe] : hostile) {
    const fs::path submission = folder.path() / name;
    fs::copy(kSubmissions / "make_target", submission);
    write_file(submission / "Makefile", "solution: main.c fact.c\n\t" + recipe + "\n");
    args.push_back(submission.string());
  }
  const ProcessResult got = check(args);
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  const std::map<std::string, std::string> rows = table_rows(got.out);
  EXPECT_NE(rows.at("make_target").find("passed"), std::string::npos) << got.out;
  for (const char* name : {"reader", "writer", "filler"})
    EXPECT_NE(rows.at(name).find("compile error"), std::string::npos) << name << "\n" << got.out;
  EXPECT_NE(read_file(folder.path() / "feedback/filler.txt")
                .find("the build's folder held more than its limit"),
            std::string::npos);
  EXPECT_EQ(got.out.find("the teacher's secret"), std::string::npos);
  EXPECT_EQ(read_file(folder.path() / "feedback/reader.txt").find("the teacher's secret"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(escaped));
}

// A build under --sandbox writes its own folder only: a Makefile that also
// writes beside the submission fails to build there, and leaves no file.
TEST(SandboxedBuild, WritesOnlyItsOwnFolder) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("bwrap")) GTEST_SKIP() << "bubblewrap is not installed";
  if (!missing_tool({"cc", "make"}).empty()) GTEST_SKIP() << "no cc or make on PATH";
  TemporaryFolder folder;
  const fs::path submission = folder.path() / "escaping";
  fs::copy(kSubmissions / "make_target", submission);
  const std::string escaped = (folder.path() / "escaped").string();
  write_file(submission / "Makefile",
             "solution: main.c fact.c\n\tcc -O2 -o solution main.c fact.c\n"
             "\techo out > " +
                 escaped + "\n");
  const ProcessResult got =
      check({"--sandbox", "--seed", "1", "--case", "seed-1", "--grade", "wordfactor",
             submission.string(), (kSubmissions / "make_target").string()});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  const std::map<std::string, std::string> rows = table_rows(got.out);
  ASSERT_EQ(rows.count("escaping"), 1u) << got.out << got.err;
  EXPECT_NE(rows.at("escaping").find("compile error"), std::string::npos) << got.out;
  EXPECT_NE(rows.at("make_target").find("passed"), std::string::npos) << got.out;
  EXPECT_FALSE(fs::exists(escaped));
}

TEST(TimeFactor, TurnsASlowPythonSolutionsTimeoutIntoAPass) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("python3")) GTEST_SKIP() << "no python3 on PATH";
  const std::string slow = (kSubmissions / "slow.py").string();
  const std::vector<std::string> base = {"--seed", "1", "--case", "seed-1", "--timeout", "1"};
  std::vector<std::string> plain = base, factored = base;
  plain.insert(plain.end(), {"wordfactor", slow});
  factored.insert(factored.end(), {"--time-factor", "python=8", "wordfactor", slow});
  const ProcessResult timed_out = check(plain);
  EXPECT_EQ(timed_out.status, 1) << timed_out.out << timed_out.err;
  EXPECT_NE(timed_out.out.find("timeout 1"), std::string::npos) << timed_out.out;
  EXPECT_NE(timed_out.out.find("Python, time limits times 1"), std::string::npos);
  const ProcessResult passed = check(factored);
  EXPECT_EQ(passed.status, 0) << passed.out << passed.err;
  EXPECT_NE(passed.out.find("Python, time limits times 8"), std::string::npos) << passed.out;
  EXPECT_NE(testing_support::joined(passed.out).find("--time-factor python=8 wordfactor"),
            std::string::npos);
  // Runs in rounds (--max-failures) take the built command and the factor too.
  factored.insert(factored.begin(), {"--max-failures", "1"});
  // The JSON names the limit that applied, the factor's, beside the base one.
  TemporaryFolder folder;
  factored.insert(factored.begin(), {"--json", folder.path() / "r.json"});
  const ProcessResult in_rounds = check(factored);
  EXPECT_EQ(in_rounds.status, 0) << in_rounds.out << in_rounds.err;
  const std::string json = read_file(folder.path() / "r.json");
  EXPECT_NE(json.find("\"time_limit_seconds\": 1, "), std::string::npos) << json;
  EXPECT_NE(json.find("\"applied_time_limit_seconds\": 8, "), std::string::npos) << json;
}

// The single check of a source that does not build: the verdict with the
// compiler's lines, status 1, and its name as typed.
TEST(SingleCheck, OfASourceThatDoesNotBuildIsACompileError) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("cc")) GTEST_SKIP() << "no cc on PATH";
  const std::string broken = (kSubmissions / "broken.c").string();
  const ProcessResult got = check({"--seed", "1", "--case", "seed-1", "wordfactor", broken});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  EXPECT_NE(got.out.find("Submission " + broken + ": C, time limits times 1"), std::string::npos)
      << got.out;
  EXPECT_NE(got.out.find("Verdict: compile error; the build's first lines:\n    broken.c: "),
            std::string::npos)
      << got.out;
  EXPECT_NE(got.out.find("broken.c:1:"), std::string::npos);
}

// Two submissions of one id are numbered as two commands are: each its own
// row (the second with its name below it) and feedback file.
TEST(SubmissionId, GivenTwiceIsNumbered) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("cc")) GTEST_SKIP() << "no cc on PATH";
  TemporaryFolder folder;
  for (const char* copy : {"a", "b"}) {
    fs::create_directories(folder.path() / copy);
    fs::copy(kSubmissions / "broken.c", folder.path() / copy / "sol.c");
  }
  const ProcessResult got =
      check({"--seed", "1", "--case", "seed-1", "--feedback", folder / "feedback", "--grade",
             "wordfactor", folder / "a/sol.c", folder / "b/sol.c"});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  const std::map<std::string, std::string> rows = table_rows(got.out);
  ASSERT_EQ(rows.size(), 2u) << got.out;
  EXPECT_EQ(rows.at("sol").find("solution: "), std::string::npos) << got.out;
  EXPECT_NE(rows.at("sol-2").find("solution: " + folder / "b/sol.c"), std::string::npos) << got.out;
  EXPECT_TRUE(fs::exists(folder.path() / "feedback/sol.txt"));
  EXPECT_TRUE(fs::exists(folder.path() / "feedback/sol-2.txt"));
}

// The sequences of text that a terminal would act on or hide (what
// shown_length refuses), but for the bytes allowed, made visible.
std::string raw_in(const std::string& text, std::string_view allowed) {
  std::string raw;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = shown_length(text, i);
    if (length == 0 && allowed.find(text[i]) == std::string_view::npos)
      raw += terminal_text(text.substr(i, 1)) + " at " + std::to_string(i) + "; ";
    i += length == 0 ? 1 : length;
  }
  return raw;
}

// A class under hostile names: a folder whose name and source file's name
// hold escape sequences, its source's line with the error holding a
// window title's (which the compiler quotes); a folder of two languages,
// one source's name with a newline; the same program twice from a folder
// with DEL, C1 and U+202E in its name, the second numbered and named below
// its row. Nothing of theirs reaches the terminal or a result file raw,
// nor an error message.
TEST(HostileNames, ReachNoTerminalAndNoResultFileRaw) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (!find_command("cc")) GTEST_SKIP() << "no cc on PATH";
  TemporaryFolder folder;
  const fs::path broken = folder.path() / "ev\x1b]52;c;aGk=\x07il\x1b[2J\r";
  fs::create_directories(broken);
  write_file(broken / "m\x1b[31main.c", "int main(void) { return \"\x1b]0;pwned\x07\x1b[5m\" }\n");
  const fs::path two = folder.path() / "tw\no";
  fs::create_directories(two);
  write_file(two / "a.py", "print(1)\n");
  write_file(two / "b\n\x1b[1m.c", "int main(void) { return 0; }\n");
  const std::string override_mark{'\xe2', '\x80', '\xae'};  // U+202E
  const fs::path programs = folder.path() / ("cmd \x7f\xc2\x9b" + override_mark + " dir");
  fs::create_directories(programs);
  fs::copy_file(kWordfactor, programs / "a.out");
  const ProcessResult got =
      check({"--seed", "1", "--case", "seed-1", "--feedback", folder / "feedback", "--junit",
             folder / "results.xml", "--csv", folder / "results.csv", "--grade", "wordfactor",
             broken.string(), two.string(), (programs / "a.out").string(),
             (programs / "./a.out").string()});
  EXPECT_EQ(got.status, 1) << got.out << got.err;
  EXPECT_EQ(raw_in(got.out, "\n\t"), "") << got.out;
  EXPECT_EQ(raw_in(got.err, "\n"), "") << got.err;
  const std::vector<std::string> shown = {
      "m\\x1b[31main.c:1:", "\\x1b]0;pwned\\x07", "b\\n\\x1b[1m.c",
      "solution: " + terminal_text((programs / "./a.out").string())};
  for (const std::string& text : shown)
    EXPECT_NE(got.out.find(text), std::string::npos) << text << "\n" << got.out;
  std::string csv = read_file(folder.path() / "results.csv");
  for (std::size_t at; (at = csv.find("\r\n")) != std::string::npos;) csv.erase(at, 1);
  EXPECT_EQ(raw_in(csv, "\n"), "") << csv;
  EXPECT_EQ(raw_in(read_file(folder.path() / "results.xml"), "\n\t"), "");
  std::size_t feedback = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(folder.path() / "feedback")) {
    EXPECT_EQ(raw_in(read_file(file.path()), "\n\t"), "") << file.path();
    ++feedback;
  }
  EXPECT_EQ(feedback, 4u);
  // The single check of the folder of two languages: a setup error that
  // names it on one line.
  const ProcessResult alone = check({"--seed", "1", "--case", "seed-1", "wordfactor", two});
  EXPECT_EQ(alone.status, 2) << alone.out << alone.err;
  EXPECT_EQ(raw_in(alone.err, "\n"), "") << alone.err;
  EXPECT_NE(alone.err.find("tw\\no"), std::string::npos) << alone.err;
  EXPECT_NE(alone.err.find("C (b\\n\\x1b[1m.c)"), std::string::npos) << alone.err;
  EXPECT_EQ(alone.err.find('\n'), alone.err.size() - 1) << alone.err;
}

}  // namespace
