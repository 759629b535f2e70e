// The cache under faults, each a real grading: a resubmission under the same
// name, between two calls and while its build runs; two gradings at once on
// one cache; an interrupted grading run again; a full disk under the cache;
// a damaged, edited or linked database; the kept runs' folder of an earlier
// grading brought up to date.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "check_support.hpp"
#include "command.hpp"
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
using testing_support::table_rows;
using testing_support::TemporaryFolder;
using testing_support::write_file;

// A script solution in dir/run.sh that notes each run in dir/count and
// runs ours; with wrong, it prints nothing instead.
void script_solution(const fs::path& dir, bool wrong = false) {
  fs::create_directories(dir);
  write_file(dir / "run.sh", "#!/bin/sh\necho run >> '" + (dir / "count").string() + "'\n" +
                                 (wrong ? "cat > /dev/null\n" : "exec '" + kWordfactor + "'\n"));
  fs::permissions(dir / "run.sh", fs::perms::owner_all);
}

std::size_t runs_of(const fs::path& dir) {
  const std::string text = fs::exists(dir / "count") ? read_file(dir / "count") : "";
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs a shell script with factorcheck as $0 and args as $1...
ProcessResult shell(const std::string& script, const std::vector<std::string>& args,
                    int time_limit = 120) {
  std::vector<std::string> words = {"-c", script, kFactorcheck};
  words.insert(words.end(), args.begin(), args.end());
  return run_process("/bin/sh", "", words, "", testing_support::Output::pipe, time_limit);
}

// The verdict cell of id's row ("passed", "failed (kept)", ...), or "".
std::string verdict_of(const ProcessResult& got, const std::string& id) {
  const std::map<std::string, std::string> rows = table_rows(got.out);
  const auto row = rows.find(id);
  if (row == rows.end()) return "";
  const std::size_t start = row->second.find_first_not_of(' ');
  const std::size_t end = row->second.find("  ", start);
  return row->second.substr(start, end - start);
}

void sql(const std::string& database, const std::string& statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

const char* const kCorrectC = "#include <unistd.h>\nint main(void) { execl(\"" WORDFACTOR_PATH
                              "\", \"wordfactor\", (char *)0); return 1; }\n";
const char* const kWrongC = "int main(void) { return 0; }\n";

// A source file handed in again under its name, fixed or broken, is
// graded again: its bytes are in the key, as a folder's are.
TEST(CacheFaults, AResubmissionUnderTheSameNameRunsAgain) {
  if (!factor::check::find_command("cc")) GTEST_SKIP() << "no cc on PATH";
  TemporaryFolder folder;
  const std::string source = folder / "n2.c";
  const auto grade = [&] {
    return check({"--seed", "5", "--count", "1", "--cache", folder / "c", "--no-sandbox", "--grade",
                  "wordfactor", source});
  };
  write_file(source, kCorrectC);
  EXPECT_EQ(verdict_of(grade(), "n2"), "passed");
  EXPECT_EQ(verdict_of(grade(), "n2"), "passed (kept)");
  write_file(source, kWrongC);
  const ProcessResult late = grade();
  EXPECT_EQ(late.status, 1) << late.out << late.err;
  EXPECT_EQ(verdict_of(late, "n2"), "failed") << late.out;
  EXPECT_EQ(verdict_of(grade(), "n2"), "failed (kept)");
}

// The copy taken before the build is what is graded and keyed: a folder
// changed while its Makefile runs is graded as it was copied, and the next
// call grades the changed folder, not the kept result.
TEST(CacheFaults, AFolderChangedDuringItsBuildIsGradedAsCopied) {
  if (!factor::check::find_command("cc") || !factor::check::find_command("make"))
    GTEST_SKIP() << "no cc or make on PATH";
  TemporaryFolder folder;
  const fs::path sources = folder / "late";
  fs::create_directories(sources);
  write_file(sources / "main.c", kCorrectC);
  write_file(sources / "Makefile", "solution: main.c\n\ttouch '" + folder / "started" +
                                       "'; sleep 2; cc -o solution main.c\n");
  const std::string line =
      "\"$0\" --seed 5 --count 1 --cache \"$1\" --no-sandbox --grade wordfactor \"$2\"";
  const ProcessResult first =
      shell(line +
                " & pid=$!; i=0; while [ $i -lt 300 ] && [ ! -e \"$3\" ]; do sleep 0.1; "
                "i=$((i + 1)); done; printf '" +
                std::string(kWrongC) + "' > \"$2/main.c\"; wait $pid",
            {folder / "c", sources.string(), folder / "started"});
  EXPECT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(verdict_of(first, "late"), "passed") << first.out;
  const ProcessResult second = shell("exec " + line, {folder / "c", sources.string()});
  EXPECT_EQ(verdict_of(second, "late"), "failed") << second.out << second.err;
}

// A second grading on a cache in use is refused at once, whatever its
// seed; the first ends as if alone, and its seed stays the cache's.
TEST(CacheFaults, TwoGradingsAtOnceOnOneCacheAreNeverMixed) {
  TemporaryFolder folder;
  const fs::path slow = folder / "slow";
  fs::create_directories(slow);
  // Its first run waits (at most 10 s) until the test says go.
  write_file(slow / "run.sh", "#!/bin/sh\ntouch '" + folder / "waiting" +
                                  "'\ni=0; while [ $i -lt 100 ] && [ ! -e '" + folder / "go" +
                                  "' ]; do sleep 0.1; i=$((i + 1)); done\nexec '" + kWordfactor +
                                  "'\n");
  fs::permissions(slow / "run.sh", fs::perms::owner_all);
  const std::string grade = "\"$0\" --count 1 --cache \"$1\" --seed";
  const ProcessResult both =
      shell(grade +
                " 7 --no-sandbox --grade wordfactor \"$2\" > \"$3/first\" 2>&1 & pid=$!; "
                "i=0; while [ $i -lt 300 ] && [ ! -e \"$3/waiting\" ]; do sleep 0.1; i=$((i + 1)); "
                "done; " +
                grade +
                " 8 --no-sandbox --grade wordfactor \"$2\"; echo \"status $?\"; touch \"$3/go\"; "
                "wait $pid; "
                "echo \"first $?\"",
            {folder / "c", (slow / "run.sh").string(), folder.path().string()});
  EXPECT_NE(both.err.find("--cache: '" + folder / "c" + "' is in use by another grading (process "),
            std::string::npos)
      << both.out << both.err;
  EXPECT_NE(both.out.find("status 2\n"), std::string::npos) << both.out;
  EXPECT_NE(both.out.find("first 0\n"), std::string::npos)
      << both.out << read_file(folder / "first");
  const ProcessResult again =
      check({"--count", "1", "--cache", folder / "c", "--seed", "7", "--no-sandbox", "--grade",
             "wordfactor", (slow / "run.sh").string()});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(verdict_of(again, "slow"), "passed (kept)") << again.out;
  const ProcessResult other =
      check({"--count", "1", "--cache", folder / "c", "--seed", "8", "--no-sandbox", "--grade",
             "wordfactor", (slow / "run.sh").string()});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("holds the cases of seed 7, not 8"), std::string::npos) << other.err;
}

// Interrupted (SIGINT, SIGTERM, SIGKILL) after two of three solutions are
// done, a grading has saved those two: the same line again runs only the
// third, and the verdicts are the uninterrupted ones; nothing of it is left
// in TMPDIR.
TEST(CacheFaults, AnInterruptedGradingGoesOnWhereItStopped) {
  for (const char* signal : {"INT", "TERM", "KILL"}) {
    TemporaryFolder folder;
    fs::create_directories(folder / "tmp");
    script_solution(folder / "a");
    script_solution(folder / "b");
    fs::create_directories(folder / "c");
    // The third waits for its go (at most 10 s), noting that it started.
    write_file(folder / "c/run.sh", "#!/bin/sh\ntouch '" + folder / "started" +
                                        "'\ni=0; while [ $i -lt 100 ] && [ ! -e '" + folder / "go" +
                                        "' ]; do sleep 0.1; i=$((i + 1)); done\n" + "exec '" +
                                        kWordfactor + "'\n");
    fs::permissions(folder / "c/run.sh", fs::perms::owner_all);
    const std::vector<std::string> args = {folder / "cache", folder / "a/run.sh",
                                           folder / "b/run.sh", folder / "c/run.sh",
                                           folder / "tmp"};
    const std::string line =
        "TMPDIR=\"$5\" \"$0\" -j 1 --seed 3 --count 1 --cache \"$1\" --no-sandbox --grade "
        "wordfactor \"$2\" "
        "\"$3\" \"$4\"";
    const ProcessResult cut =
        shell(line +
                  " & pid=$!; i=0; while [ $i -lt 300 ] && [ ! -e \"$(dirname \"$1\")/started\" ]; "
                  "do sleep 0.1; i=$((i + 1)); done; kill -" +
                  std::string(signal) + " $pid; wait $pid",
              args);
    EXPECT_NE(cut.status, 0) << signal << cut.out << cut.err;
    const std::size_t a_runs = runs_of(folder / "a");
    EXPECT_EQ(a_runs, 33u) << signal;  // its every case, once
    write_file(folder / "go", "");
    const ProcessResult again = shell(line, args);
    EXPECT_EQ(again.status, 0) << signal << again.out << again.err;
    EXPECT_EQ(verdict_of(again, "a"), "passed (kept)") << signal << again.out;
    EXPECT_EQ(verdict_of(again, "b"), "passed (kept)") << signal << again.out;
    EXPECT_EQ(verdict_of(again, "c"), "passed") << signal << again.out;
    EXPECT_NE(again.out.find("(kept: 2 of 3 solutions,"), std::string::npos) << again.out;
    EXPECT_EQ(runs_of(folder / "a"), a_runs) << signal;
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(folder / "tmp"))
      left += entry.path().filename().string().rfind("factorcheck-", 0) == 0;
    EXPECT_EQ(left, 0u) << signal;
  }
}

// With the cache on a full disk, the grading's reports are written whole
// all the same, the results not saved are named (status 2), and the
// database is as it was: the next call, with room, runs them again.
TEST(CacheFaults, AFullDiskUnderTheCacheLosesNoReport) {
  TemporaryFolder folder;
  fs::create_directory(folder / "disk");
  if (mount("tmpfs", (folder / "disk").c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "no small tmpfs can be mounted here (needs root): " << std::strerror(errno);
  script_solution(folder / "a");
  script_solution(folder / "b");
  const std::string cache = folder / "disk/cache";
  const auto grade = [&](const std::vector<std::string>& solutions) {
    std::vector<std::string> args = {"--seed",       "4",       "--count",   "1",
                                     "--cache",      cache,     "--json",    folder / "r.json",
                                     "--no-sandbox", "--grade", "wordfactor"};
    args.insert(args.end(), solutions.begin(), solutions.end());
    return check(args);
  };
  const ProcessResult first = grade({folder / "a/run.sh"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  // The rest of the disk filled.
  run_process("/bin/sh", "", {"-c", "cat /dev/zero > \"$0\" 2>/dev/null", folder / "disk/filler"},
              "", testing_support::Output::pipe, 60);
  const ProcessResult full = grade({folder / "a/run.sh", folder / "b/run.sh"});
  EXPECT_EQ(full.status, 2) << full.out << full.err;
  EXPECT_NE(full.err.find("results not saved"), std::string::npos) << full.err;
  EXPECT_EQ(verdict_of(full, "b"), "passed") << full.out;
  EXPECT_NE(read_file(folder / "r.json").find("\"id\": \"b\""), std::string::npos);
  fs::remove(folder / "disk/filler");
  const ProcessResult room = grade({folder / "a/run.sh", folder / "b/run.sh"});
  umount((folder / "disk").c_str());
  EXPECT_EQ(room.status, 0) << room.out << room.err;
  EXPECT_EQ(verdict_of(room, "a"), "passed (kept)") << room.out;
  EXPECT_EQ(verdict_of(room, "b"), "passed") << room.out;
}

// A damaged database is refused by name (status 2, nothing run); an
// edited result is not trusted and runs again; a link in the database's
// place is refused and its target left as it was.
TEST(CacheFaults, ADamagedEditedOrLinkedDatabaseIsNeverTrusted) {
  TemporaryFolder folder;
  script_solution(folder / "a");
  const std::string cache = folder / "c", database = folder / "c/cache.sqlite";
  const auto grade = [&] {
    return check({"--seed", "4", "--count", "1", "--cache", cache, "--no-sandbox", "--grade",
                  "wordfactor", folder / "a/run.sh"});
  };
  ASSERT_EQ(grade().status, 0);
  // A result file on the database is refused before anything is written.
  const std::string saved = read_file(database);
  const ProcessResult onto =
      check({"--seed", "4", "--count", "1", "--cache", cache, "--json", database, "--no-sandbox",
             "--grade", "wordfactor", folder / "a/run.sh"});
  EXPECT_EQ(onto.status, 2) << onto.out << onto.err;
  EXPECT_EQ(read_file(database), saved);
  sql(database, "UPDATE runs SET status = 1 WHERE number = 1");
  const ProcessResult edited = grade();
  EXPECT_EQ(edited.status, 0) << edited.out << edited.err;
  EXPECT_NE(edited.err.find("the kept result of 'a' fails its check (its digest does not match"),
            std::string::npos)
      << edited.err;
  EXPECT_EQ(verdict_of(edited, "a"), "passed");
  EXPECT_EQ(runs_of(folder / "a"), 66u);

  const std::string whole = read_file(database);
  write_file(database, whole.substr(0, whole.size() / 2));
  const ProcessResult cut = grade();
  EXPECT_EQ(cut.status, 2) << cut.out << cut.err;
  EXPECT_NE(cut.err.find("'" + database + "'"), std::string::npos) << cut.err;
  EXPECT_EQ(runs_of(folder / "a"), 66u);

  fs::remove(database);
  write_file(folder / "elsewhere", whole);
  fs::create_symlink(folder / "elsewhere", database);
  const ProcessResult linked = grade();
  EXPECT_EQ(linked.status, 2);
  EXPECT_NE(linked.err.find("symbolic link"), std::string::npos) << linked.err;
  EXPECT_EQ(read_file(folder / "elsewhere"), whole);
}

// The same --keep-runs folder with the same cache is brought up to date:
// a kept result's folder left as it was, a changed one's made anew; a
// folder of another cache, or of no grading, is refused.
TEST(CacheFaults, KeptRunsOfAnEarlierGradingAreBroughtUpToDate) {
  TemporaryFolder folder;
  script_solution(folder / "a");
  script_solution(folder / "b");
  const auto grade = [&](const std::string& cache, const std::string& kept) {
    return check({"--seed", "4", "--count", "1", "--cache", cache, "--keep-runs", kept,
                  "--no-sandbox", "--grade", "wordfactor", folder / "a/run.sh",
                  folder / "b/run.sh"});
  };
  ASSERT_EQ(grade(folder / "c", folder / "kept").status, 0);
  const fs::path a_meta = fs::path(folder / "kept") / "1-a" / "0001-one.meta";
  ASSERT_TRUE(fs::exists(a_meta));
  const auto a_time = fs::last_write_time(a_meta);
  write_file(fs::path(folder / "kept") / "2-b" / "stale", "from before");
  script_solution(folder / "b", true);
  const ProcessResult again = grade(folder / "c", folder / "kept");
  EXPECT_EQ(again.status, 1) << again.out << again.err;
  EXPECT_EQ(fs::last_write_time(a_meta), a_time);
  EXPECT_FALSE(fs::exists(fs::path(folder / "kept") / "2-b" / "stale"));
  EXPECT_NE(
      read_file(fs::path(folder / "kept") / "2-b" / "0001-one.meta").find("verdict: wrong_output"),
      std::string::npos);

  const ProcessResult other = grade(folder / "other", folder / "kept");
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("must be a new or empty folder, or hold the kept runs of an earlier "
                           "grading with the same --cache"),
            std::string::npos)
      << other.err;
  fs::create_directory(folder / "mine");
  write_file(folder / "mine/notes", "mine");
  EXPECT_EQ(grade(folder / "c", folder / "mine").status, 2);
  EXPECT_EQ(read_file(folder / "mine/notes"), "mine");
}

// A cache records whether its gradings ran in the sandbox: one made with
// --sandbox serves a default (sandboxed) grading; --no-sandbox is refused.
TEST(CacheFaults, TheSandboxSettingIsTheCaches) {
  if (!factor::check::find_command("bwrap")) GTEST_SKIP() << "bubblewrap is not installed";
  TemporaryFolder folder;
  fs::create_directories(folder / "a");
  fs::copy_file(kCorrect, folder / "a/a.out");
  const auto grade = [&](const std::vector<std::string>& sandbox) {
    std::vector<std::string> args = {"--seed", "4", "--count", "1", "--cache", folder / "c"};
    args.insert(args.end(), sandbox.begin(), sandbox.end());
    args.insert(args.end(), {"--grade", "wordfactor", folder / "a/a.out" + " wordfactor"});
    return check(args);
  };
  const ProcessResult first = grade({"--sandbox"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(verdict_of(grade({}), "a"), "passed (kept)");
  const ProcessResult unsandboxed = grade({"--no-sandbox"});
  EXPECT_EQ(unsandboxed.status, 2);
  EXPECT_NE(unsandboxed.err.find("was made for other options (wordfactor --count 1 --sandbox)"),
            std::string::npos)
      << unsandboxed.err;
}

// The manual's sqlite3 example, run as printed on a graded class's cache,
// gives each id's verdict and points.
TEST(CacheFaults, TheManualsQueryGivesTheClasssScores) {
  if (!factor::check::find_command("sqlite3")) GTEST_SKIP() << "no sqlite3 on PATH";
  const std::string manual = read_file(MANUAL_PATH);
  const std::size_t start = manual.find("sqlite3 \\-header");
  ASSERT_NE(start, std::string::npos);
  std::string command;
  for (std::size_t at = start; at < manual.find(".fi", start); ++at) {
    if (manual.compare(at, 2, "\\-") == 0) {
      command += '-';
      ++at;
    } else if (manual.compare(at, 2, "\\e") == 0) {
      command += '\\';
      ++at;
    } else {
      command += manual[at];
    }
  }
  TemporaryFolder folder;
  script_solution(folder / "a");
  script_solution(folder / "b", true);
  const ProcessResult graded =
      check({"--count", "1", "--cache", folder / "class-2024", "--no-sandbox", "--grade",
             "wordfactor", folder / "a/run.sh", folder / "b/run.sh"});
  ASSERT_EQ(graded.status, 1) << graded.err;
  const ProcessResult got =
      run_process("/bin/sh", "", {"-c", "cd \"$0\" && " + command, folder.path().string()}, "",
                  testing_support::Output::pipe, 30);
  EXPECT_EQ(got.status, 0) << command << got.err;
  EXPECT_TRUE(testing_support::in_order(
      got.out, {"id", "verdict", "points", "\na ", " passed ", "100.0", "\nb ", " failed "}));
}

}  // namespace
