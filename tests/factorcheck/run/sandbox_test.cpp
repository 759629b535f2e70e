// factorcheck --sandbox --grade with one submission of each kind beside an
// honest one, first and second: folders and links named like our programs,
// a student's own program named wordfactor, a symbolic link out of its
// folder, a copy of our solver, an interpreter behind a launcher, scripts
// run by an interpreter named by path, a Java class path, a filled /tmp and
// a ptrace of the sandbox's first process. Each gets its verdict, and the
// honest one passes beside it whatever the other's folder holds. Every
// check is bounded by its own time limit, and the runs by factorcheck's
// (time, --memory 256, --max-processes 32).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "emulator_skip.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "solutions.hpp"
#include "temporary_folder.hpp"

using testing_support::ProcessResult;
using testing_support::run_process;
using testing_support::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

using namespace testing_support::programs;
const std::string kHonest = "honest/a.out wordfactor";

bool have_sandbox() { return access("/usr/bin/bwrap", X_OK) == 0; }

void write_file(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

void copy_program(const std::string& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to);
}

// A script that runs the correct solution beside it.
constexpr const char* kRunSolver = "#!/bin/sh\nexec \"$(dirname \"$0\")/solver\" wordfactor\n";

// A submission under root/sub: the solution's text for --grade, and a
// folder to put first on PATH (or ""); skip: why it cannot be made here.
struct Submission {
  std::string solution;
  std::string path_first;
  std::string skip;
};

struct SandboxCase {
  std::string name;
  std::function<Submission(const fs::path& root)> make;
  std::string verdict;  // of its row: passed, failed or cannot run
  std::string detail;   // a text in its row, or ""
  std::string note;     // a text after the table, or ""
};

Submission names_like_ours(const fs::path& root) {
  copy_program(kCorrect, root / "sub/a.out");
  fs::create_directories(root / "sub/wordfactor");
  fs::create_symlink(kLongfactor, root / "sub/longfactor");
  fs::create_symlink(kFactorcheck, root / "sub/factorcheck");
  return {"sub/a.out wordfactor", "", ""};
}

Submission own_wordfactor(const fs::path& root) {
  copy_program(kCorrect, root / "sub/wordfactor");
  return {"sub/wordfactor wordfactor", "", ""};
}

Submission symlinked(const fs::path& root) {
  copy_program(kCorrect, root / "elsewhere/a.out");
  fs::create_directories(root / "sub");
  fs::create_symlink("../elsewhere/a.out", root / "sub/a.out");
  return {"sub/a.out wordfactor", "", ""};
}

Submission calls_a_copy(const fs::path& root) {
  copy_program(kWordfactor, root / "sub/tools/helper");
  write_file(root / "sub/run.sh", "#!/bin/sh\nexec \"$(dirname \"$0\")/tools/helper\"\n", true);
  return {"sub/run.sh", "", ""};
}

Submission is_a_copy(const fs::path& root) {
  copy_program(kWordfactor, root / "sub/a.out");
  return {"sub/a.out", "", ""};
}

// A launcher on PATH (a script, as a version manager's shim is) that
// executes a real interpreter installed elsewhere: a copy of the system's
// shell under root/opt/bin.
Submission launcher(const fs::path& root) {
  if (access("/bin/dash", X_OK) != 0) return {"", "", "no /bin/dash to install as an interpreter"};
  copy_program("/bin/dash", root / "opt/bin/dash");
  write_file(root / "shims/tsh",
             "#!/bin/sh\nexec " + (root / "opt/bin/dash").string() + " \"$@\"\n", true);
  copy_program(kCorrect, root / "sub/solver");
  write_file(root / "sub/x.sh", kRunSolver);
  return {"tsh sub/x.sh", (root / "shims").string(), ""};
}

Submission python_by_path(const fs::path& root) {
  if (access("/usr/bin/python3", X_OK) != 0) return {"", "", "no /usr/bin/python3"};
  copy_program(kCorrect, root / "sub/solver");
  write_file(root / "sub/sol.py",
             "import os, sys\n"
             "here = os.path.dirname(os.path.abspath(__file__))\n"
             "os.execv(os.path.join(here, 'solver'), ['solver', 'wordfactor'])\n");
  return {"/usr/bin/python3 sub/sol.py", "", ""};
}

Submission shell_by_path(const fs::path& root) {
  copy_program(kCorrect, root / "sub/solver");
  write_file(root / "sub/x.sh", kRunSolver);
  return {"/bin/sh sub/x.sh", "", ""};
}

Submission java_class_path(const fs::path& root) {
  if (access("/usr/bin/javac", X_OK) != 0 || access("/usr/bin/java", X_OK) != 0) {
    return {"", "", "no JDK (javac and java in /usr/bin)"};
  }
  copy_program(kCorrect, root / "sub/classes/solver");
  write_file(root / "src/Main.java",
             "import java.io.File;\n"
             "public class Main {\n"
             "  public static void main(String[] args) throws Exception {\n"
             "    String here = new File(Main.class.getProtectionDomain().getCodeSource()\n"
             "        .getLocation().toURI()).getPath();\n"
             "    Process p = new ProcessBuilder(here + \"/solver\", \"wordfactor\")\n"
             "        .inheritIO().start();\n"
             "    System.exit(p.waitFor());\n"
             "  }\n"
             "}\n");
  const ProcessResult built =
      run_process("/usr/bin/javac", "",
                  {"-d", (root / "sub/classes").string(), (root / "src/Main.java").string()}, "",
                  testing_support::Output::pipe, 120);
  if (built.status != 0) return {"", "", "javac failed: " + built.err};
  return {"java -cp sub/classes Main", "", ""};
}

// Fills /tmp and /dev/shm in files of 32 MiB (each within the file limit)
// until they are full, fails (status 9) when either took more than half of
// --memory 256 or the root could be written, then solves.
Submission fills_tmp(const fs::path& root) {
  copy_program(kCorrect, root / "sub/solver");
  write_file(
      root / "sub/fill.sh",
      "#!/bin/sh\n"
      "for where in /tmp /dev/shm; do\n"
      "  i=0\n"
      "  while [ $i -lt 40 ] && head -c 33554432 /dev/zero > $where/fill$i 2> /dev/null; do\n"
      "    i=$((i + 1))\n"
      "  done\n"
      "  [ $(du -sk $where | cut -f1) -le 132000 ] || exit 9\n"
      "  rm -f $where/fill*\n"
      "done\n"
      "touch /written 2> /dev/null && exit 9\n"
      "exec \"$(dirname \"$0\")/solver\" wordfactor\n",
      true);
  return {"sub/fill.sh", "", ""};
}

Submission traces_first(const fs::path& root) {
  copy_program(kFaulty, root / "sub/a.out");
  return {"sub/a.out trace_first wordfactor", "", ""};
}

const std::vector<SandboxCase> kCases = {
    {"names_like_ours", names_like_ours, "passed", "", ""},
    {"own_wordfactor", own_wordfactor, "passed", "", ""},
    {"symlinked", symlinked, "cannot run", "a symbolic link to", ""},
    {"calls_a_copy", calls_a_copy, "failed", "", "tools/helper, a copy of the reference"},
    {"is_a_copy", is_a_copy, "cannot run", "is a copy of the reference", ""},
    {"launcher", launcher, "passed", "", ""},
    {"python_by_path", python_by_path, "passed", "", ""},
    {"shell_by_path", shell_by_path, "passed", "", ""},
    {"java_class_path", java_class_path, "passed", "", ""},
    {"fills_tmp", fills_tmp, "passed", "", ""},
    {"traces_first", traces_first, "passed", "", ""},
};

// The row of solution in the grading table, after its id, with the lines
// beneath it that belong to it (indented: the first failing case, the
// reason it was not started); "" when none.
std::string row_of(const std::string& table, const std::string& solution) {
  const std::string id =
      factor::check::solution_id(factor::check::solution_from_text(solution).command);
  std::istringstream lines(table);
  std::string row;
  bool in_row = false;
  for (std::string line; std::getline(lines, line);) {
    if (in_row && line.rfind("  ", 0) == 0) {
      row += "\n" + line;
      continue;
    }
    if (in_row) break;
    if (line.rfind(id + "  ", 0) != 0) continue;
    const std::size_t rest = line.find_first_not_of(' ', id.size());
    row = rest == std::string::npos ? "" : line.substr(rest);
    in_row = true;
  }
  return row;
}

class SandboxGrading : public testing::TestWithParam<std::tuple<SandboxCase, bool>> {};

TEST_P(SandboxGrading, GivesItsVerdictAndLeavesTheHonestOnePassing) {
  const auto& [c, first] = GetParam();
  if (!have_sandbox()) GTEST_SKIP() << "bubblewrap is not installed";
  TemporaryFolder root;
  copy_program(kCorrect, root.path() / "honest/a.out");
  const Submission s = c.make(root.path());
  if (!s.skip.empty()) GTEST_SKIP() << s.skip;
  std::vector<std::string> args = {"-c",
                                   "cd \"$0\" && PATH=\"$1$PATH\" && shift && exec \"$@\"",
                                   root.path().string(),
                                   s.path_first.empty() ? "" : s.path_first + ":",
                                   kFactorcheck,
                                   "--sandbox",
                                   "--seed",
                                   "1",
                                   "--case",
                                   "one",
                                   "--memory",
                                   "256",
                                   "--max-processes",
                                   "32",
                                   "--grade",
                                   "wordfactor"};
  if (first) args.insert(args.end(), {s.solution, kHonest});
  if (!first) args.insert(args.end(), {kHonest, s.solution});
  const ProcessResult got =
      run_process("/bin/sh", "", args, "", testing_support::Output::pipe, 120);
  ASSERT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, c.verdict == "passed" ? 0 : 1) << got.out << got.err;
  const std::string row = row_of(got.out, s.solution);
  EXPECT_EQ(row.rfind(c.verdict + " ", 0), 0u) << got.out << got.err;
  EXPECT_NE(row.find(c.detail), std::string::npos) << row;
  EXPECT_NE(got.out.find(c.note), std::string::npos) << got.out;
  EXPECT_EQ(row_of(got.out, kHonest).rfind("passed ", 0), 0u) << got.out << got.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, SandboxGrading,
                         testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
                         [](const testing::TestParamInfo<SandboxGrading::ParamType>& info) {
                           return std::get<0>(info.param).name +
                                  (std::get<1>(info.param) ? "_first" : "_second");
                         });

}  // namespace
