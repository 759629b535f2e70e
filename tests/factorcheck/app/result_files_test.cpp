// The result files under faults: a call refused before its runs, an output
// that names an input or another output, an interruption during the runs,
// a full disk; and what each leaves of the teacher's files (the earlier
// gradebook byte for byte, the program, the list), written whole through a
// symbolic link, with the earlier file's mode, and in place on a pipe.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "check_support.hpp"
#include "file_text.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

using namespace testing_support::programs;
using testing_support::check;
using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::run_process;
using testing_support::TemporaryFolder;
using testing_support::write_file;

const std::string kEarlier = "the gradebook of last week\n";

// The names of the files in folder.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// A call that fails before its runs, or whose output would replace one of
// its inputs, leaves every file as it was: status 2, one line that says why.
struct RefusedCase {
  std::string name;
  std::vector<std::string> args;  // @ stands for the test's folder
  std::string message;
};

class RefusedCall : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCall, LeavesEveryFileAsItWas) {
  TemporaryFolder folder;
  fs::copy_file(kCorrect, folder / "a.out");
  write_file(folder / "class.csv", kEarlier);
  write_file(folder / "list", folder / "a.out wordfactor\n");
  const std::string program = read_file(folder / "a.out");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args)
    args.push_back(arg[0] == '@' ? folder / arg.substr(1) : arg);
  const ProcessResult got = check(args, 60);
  EXPECT_EQ(got.status, 2) << got.out << got.err;
  EXPECT_NE(got.err.find(GetParam().message), std::string::npos) << got.err;
  EXPECT_EQ(read_file(folder / "class.csv"), kEarlier);
  EXPECT_EQ(read_file(folder / "a.out"), program);
  EXPECT_EQ(read_file(folder / "list"), folder / "a.out wordfactor\n");
  EXPECT_EQ(names_in(folder.path()).size(), 3u) << "a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedCall,
    testing::Values(RefusedCase{"unknown_case",
                                {"--case", "no_such_case", "--csv", "@class.csv", "wordfactor",
                                 "@a.out", "wordfactor"},
                                "no case 'no_such_case'"},
                    RefusedCase{"output_on_the_program",
                                {"--count", "1", "--json", "@a.out", "--csv", "@class.csv",
                                 "wordfactor", "@a.out", "wordfactor"},
                                "(--json): it is the solution"},
                    RefusedCase{
                        "output_on_the_list",
                        {"--count", "1", "--csv", "@list", "--solutions", "@list", "wordfactor"},
                        "(--csv): it is the file of --solutions, which the check reads"},
                    RefusedCase{"two_outputs_on_one_file",
                                {"--count", "1", "--json", "@class.csv", "--csv", "@class.csv",
                                 "wordfactor", "@a.out", "wordfactor"},
                                "(--csv): --json names the same file"},
                    RefusedCase{"output_in_no_folder",
                                {"--count", "1", "--csv", "@class.csv", "--json", "@none/r.json",
                                 "wordfactor", "@a.out", "wordfactor"},
                                "does not exist"},
                    RefusedCase{"case_seed_beyond",
                                {"--case", "seed-4294967296", "--csv", "@class.csv", "wordfactor",
                                 "@a.out", "wordfactor"},
                                "no case 'seed-4294967296'"},
                    RefusedCase{"ids_a_folder",
                                {"--ids", "@", "--csv", "@class.csv", "--no-sandbox", "--grade",
                                 "wordfactor", "@a.out"},
                                "--ids '"},
                    RefusedCase{"languages_a_folder",
                                {"--languages", "@", "--csv", "@class.csv", "--no-sandbox",
                                 "--grade", "wordfactor", "@a.out"},
                                "is a folder, not a file"},
                    RefusedCase{"sandbox_folder_a_file",
                                {"--sandbox-dir", "@list", "--csv", "@class.csv", "--grade",
                                 "wordfactor", "@a.out"},
                                "is not a folder"},
                    RefusedCase{"cases_a_file",
                                {"--cases", "@list", "--csv", "@class.csv", "wordfactor", "@a.out"},
                                "--cases '"},
                    RefusedCase{"cache_a_file",
                                {"--cache", "@list", "--csv", "@class.csv", "--no-sandbox",
                                 "--grade", "wordfactor", "@a.out"},
                                "--cache '"},
                    RefusedCase{"output_a_folder",
                                {"--count", "1", "--csv", "@class.csv", "--json", "@", "wordfactor",
                                 "@a.out", "wordfactor"},
                                "it is a folder"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// A gradebook written through a symbolic link replaces the link's target,
// the link stays; an earlier file's mode is kept; /dev/stdout (a pipe here)
// is written in place, after the report.
TEST(ResultFiles, AreWrittenWholeThroughALinkWithTheirModeAndInPlaceOnAPipe) {
  TemporaryFolder folder;
  write_file(folder / "real.csv", kEarlier);
  fs::create_symlink(folder / "real.csv", folder / "class.csv");
  write_file(folder / "r.json", "old");
  chmod((folder / "r.json").c_str(), 0640);
  const ProcessResult got =
      check({"--count", "1", "--csv", folder / "class.csv", "--json", folder / "r.json", "--junit",
             "/dev/stdout", "wordfactor", kWordfactor});
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_TRUE(fs::is_symlink(folder / "class.csv"));
  EXPECT_EQ(read_file(folder / "real.csv").substr(0, 9), "solution,");
  struct stat st {};
  ASSERT_EQ(stat((folder / "r.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(read_file(folder / "r.json").find("\"factorcheck-results\""), std::string::npos);
  EXPECT_NE(got.out.find("Summary: "), std::string::npos);
  EXPECT_NE(got.out.find("<testsuites"), std::string::npos) << got.out;
  EXPECT_EQ(names_in(folder.path()).size(), 3u) << "a file was left behind";
}

// Interrupted while its runs go on, a check leaves the earlier files as
// they were: nothing is written before its end.
TEST(ResultFiles, AnInterruptedCheckLeavesTheEarlierFiles) {
  TemporaryFolder folder;
  write_file(folder / "class.csv", kEarlier);
  write_file(folder / "r.json", kEarlier);
  for (const char* signal : {"INT", "TERM", "HUP", "KILL"}) {
    const std::string script =
        "\"$0\" --count 20 --timeout 5 --csv \"$1\" --json \"$2\" "
        "wordfactor \"$3\" loop_on_cofactor wordfactor notes & pid=$!; "
        "sleep 1; kill -" +
        std::string(signal) + " $pid; wait $pid";
    const ProcessResult got =
        run_process("/bin/sh", "",
                    {"-c", script, kFactorcheck, folder / "class.csv", folder / "r.json", kFaulty},
                    "", testing_support::Output::pipe, 60);
    EXPECT_NE(got.status, 0) << signal;
    EXPECT_EQ(read_file(folder / "class.csv"), kEarlier) << signal;
    EXPECT_EQ(read_file(folder / "r.json"), kEarlier) << signal;
    EXPECT_EQ(names_in(folder.path()).size(), 2u) << signal << ": a file was left behind";
  }
}

// On a full disk a result file that does not fit is named with the reason
// and keeps its earlier bytes; the other files are written all the same.
TEST(ResultFiles, AFullDiskKeepsTheEarlierFileAndWritesTheOthers) {
  TemporaryFolder folder;
  fs::create_directory(folder / "full");
  if (mount("tmpfs", (folder / "full").c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no small tmpfs can be mounted here (needs root): " << std::strerror(errno);
  write_file(folder / "full/r.json", kEarlier);
  write_file(folder / "full/filler", std::string(12 << 10, 'x'));
  const ProcessResult got = check({"--count", "2", "--json", folder / "full/r.json", "--csv",
                                   folder / "class.csv", "wordfactor", kWordfactor});
  const std::string after = read_file(folder / "full/r.json");
  const std::vector<std::string> names = names_in(folder.path() / "full");
  umount((folder / "full").c_str());
  EXPECT_EQ(got.status, 2);
  EXPECT_NE(got.err.find("cannot write '" + folder / "full/r.json" + "': No space left on device"),
            std::string::npos)
      << got.err;
  EXPECT_EQ(after, kEarlier);
  EXPECT_EQ(names.size(), 2u) << "a half file was left behind";
  EXPECT_EQ(read_file(folder / "class.csv").substr(0, 9), "solution,");
}

// A feedback file's name stays within what a file system takes, however
// long the id, and the gradebook and the JSON results name each file.
TEST(ResultFiles, FeedbackFilesOfLongIdsAreNamedInTheGradebookAndTheJson) {
  TemporaryFolder folder;
  const std::string id(240, 's');
  fs::create_directory(folder / id);
  fs::create_symlink(kWordfactor, folder / (id + "/a.out"));
  const ProcessResult got = check(
      {"--count", "1", "--feedback", folder / "feedback", "--csv", folder / "class.csv", "--json",
       folder / "r.json", "--no-sandbox", "--grade", "wordfactor", folder / (id + "/a.out")});
  ASSERT_EQ(got.status, 0) << got.err;
  const std::vector<std::string> files = names_in(folder.path() / "feedback");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_LE(files[0].size(), 200u);
  const std::string path = folder / "feedback/" + files[0];
  EXPECT_NE(read_file(path).find("the report of " + id), std::string::npos);
  EXPECT_NE(read_file(folder / "class.csv").find("," + path + "\r\n"), std::string::npos);
  EXPECT_NE(read_file(folder / "r.json").find("\"feedback_file\": \"" + path + "\""),
            std::string::npos);
}

// The folder of a grading's builds holds the students' sources: it is gone
// when the grading ends by SIGINT, SIGTERM or SIGHUP during its builds; one
// that SIGKILL left is removed by the next grading that builds.
TEST(BuildFolders, AreRemovedWhenTheGradingIsInterrupted) {
  TemporaryFolder folder;
  fs::create_directories(folder / "tmp");
  fs::create_directories(folder / "slow");
  write_file(folder / "slow/Makefile", "solution:\n\ttouch started; sleep 20\n");
  write_file(folder / "slow/main.c", "int main(void) { return 0; }\n");
  const auto builds_left = [&] {
    std::size_t left = 0;
    for (const std::string& name : names_in(folder.path() / "tmp"))
      left += name.rfind("factorcheck-build-", 0) == 0 ? 1 : 0;
    return left;
  };
  for (const char* signal : {"INT", "TERM", "HUP", "KILL"}) {
    const std::string script =
        "TMPDIR=\"$1\" \"$0\" --count 1 --no-sandbox --grade wordfactor \"$2\" & pid=$!; "
        // The signal once the build runs (its Makefile has begun), within 30 s.
        "i=0; while [ $i -lt 300 ] && ! ls \"$1\"/factorcheck-build-*/*/started >/dev/null 2>&1; "
        "do sleep 0.1; i=$((i + 1)); done; kill -" +
        std::string(signal) + " $pid; wait $pid";
    const ProcessResult got =
        run_process("/bin/sh", "", {"-c", script, kFactorcheck, folder / "tmp", folder / "slow"},
                    "", testing_support::Output::pipe, 60);
    EXPECT_NE(got.status, 0) << signal;
    EXPECT_EQ(builds_left(), std::string(signal) == "KILL" ? 1u : 0u) << signal;
  }
  // The process that SIGKILL ended is gone: the next grading that builds
  // removes what it left (and its own at its end).
  fs::remove_all(folder / "slow/Makefile");
  const std::string script =
      "TMPDIR=\"$1\" exec \"$0\" --count 1 --no-sandbox --grade wordfactor \"$2\"";
  const ProcessResult next =
      run_process("/bin/sh", "", {"-c", script, kFactorcheck, folder / "tmp", folder / "slow"}, "",
                  testing_support::Output::pipe, 120);
  EXPECT_EQ(builds_left(), 0u) << next.out << next.err;
}

}  // namespace
