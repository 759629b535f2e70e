// The parts of the sandbox: the seccomp filter loaded into a child (what it
// refuses, and that it lets the rest through), the folder shown for each
// shape of command, an interpreter's installation, and the search for our
// programs by device and inode and by their bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command.hpp"
#include "interpreter.hpp"
#include "our_programs.hpp"
#include "sandbox_plan.hpp"
#include "seccomp_filter.hpp"
#include "temporary_folder.hpp"

using testing_support::TemporaryFolder;

namespace {

namespace fs = std::filesystem;
using factor::check::installation_of;
using factor::check::OurPrograms;
using factor::check::resolved_command;
using factor::check::sandbox_folder;

#ifdef __linux__
// In a child under the filter: each call's errno, one bit per surprise.
int surprises_under_filter() {
  const std::string filter = factor::check::sandbox_seccomp_filter();
  sock_fprog program{static_cast<unsigned short>(filter.size() / sizeof(sock_filter)),
                     reinterpret_cast<sock_filter*>(const_cast<char*>(filter.data()))};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    return 1;
  }
  int surprises = 0;
  const auto expect = [&](long result, int error, int bit) {
    if (result != -1 || errno != error) surprises |= bit;
  };
  // Harmless without the filter too: ESRCH, since nobody here traces them.
  expect(ptrace(PTRACE_INTERRUPT, 1, nullptr, nullptr), EPERM, 2);
  expect(ptrace(PTRACE_INTERRUPT, getppid(), nullptr, nullptr), ESRCH, 4);
  expect(process_vm_readv(1, nullptr, 0, nullptr, 0, 0), EPERM, 8);
  expect(unshare(CLONE_NEWUSER), EPERM, 16);
#ifdef SYS_clone3
  expect(syscall(SYS_clone3, nullptr, 0), ENOSYS, 32);
#endif
  const pid_t child = fork();  // clone without a new user namespace
  if (child == 0) _exit(0);
  if (child < 0 || waitpid(child, nullptr, 0) != child) surprises |= 64;
  return surprises;
}

TEST(SeccompFilter, RefusesTheFirstProcessAndUserNamespacesOnly) {
  const pid_t pid = fork();
  if (pid == 0) _exit(surprises_under_filter());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 not loaded, 2 ptrace of 1, 4 ptrace of another, "
                                       "8 memory of 1, 16 user namespace, 32 clone3, 64 fork";
}
#endif

struct FolderCase {
  std::vector<std::string> typed;  // run in the folder below
  std::string named;               // --sandbox-dir
  std::string expected;            // relative to the folder, "/..." as is, "" none
};

TEST(SandboxFolder, FollowsTheSolution) {
  TemporaryFolder root;
  for (const char* file :
       {"sub/a.out", "sub/sol.py", "sub/bin/run", "sub/classes/Main.class", "sub/app.jar"}) {
    fs::create_directories((root.path() / file).parent_path());
    std::ofstream(root.path() / file) << "x";
    fs::permissions(root.path() / file, fs::perms::owner_all);
  }
  const std::vector<FolderCase> cases = {
      {{"./sub/a.out"}, "", "sub"},
      {{"sub/a.out", "wordfactor"}, "", "sub"},
      {{"python3", "sub/sol.py"}, "", "sub"},
      {{"/bin/sh", "sub/sol.py"}, "", "sub"},
      {{"sub/bin/run", "sub/sol.py"}, "", "sub"},
      {{"sub/a.out", "/etc/passwd"}, "", "sub"},
      {{"java", "-cp", "sub/classes", "Main"}, "", "sub/classes"},
      {{"java", "-cp", "sub/app.jar:lib", "Main"}, "", "sub"},
      {{"python3", "sub/sol.py"}, "elsewhere", "elsewhere"},
      {{"python3", "-c", "print(1)"}, "", ""},
  };
  const fs::path here = fs::current_path();
  fs::current_path(root.path());
  for (const FolderCase& c : cases) {
    std::string program;
    const std::vector<std::string> words = resolved_command(c.typed, c.typed[0], program);
    const std::string expected = c.expected.empty() ? "" : (root.path() / c.expected).string();
    EXPECT_EQ(sandbox_folder(c.named, c.typed, words), expected) << c.typed[0] << " " << c.typed[1];
  }
  fs::current_path(here);
}

// A command whose folder cannot be chosen says why: the word that looks
// like a path but names no file (a path cut at its blank), or that no word
// names a file; either way how to name the folder.
TEST(SandboxFolder, ACommandWithoutOneSaysWhy) {
  TemporaryFolder folder;
  factor::check::SandboxPlanner planner({"/nowhere/factorcheck", "/nowhere/bwrap", "", 0});
  const std::string cut = folder.path().string() + "/Kim";
  const std::string why = planner
                              .plan({"python3", cut, "Lee/sol.py"},
                                    {"/usr/bin/python3", cut, "Lee/sol.py"}, "/usr/bin/python3")
                              .cannot_run;
  EXPECT_NE(why.find("'" + cut + "' is not a file"), std::string::npos) << why;
  EXPECT_NE(why.find("a path with a blank must be quoted"), std::string::npos) << why;
  const std::string none =
      planner.plan({"java", "-version"}, {"/usr/bin/java", "-version"}, "/usr/bin/java").cannot_run;
  EXPECT_NE(none.find("no word of the command names a file"), std::string::npos) << none;
  EXPECT_NE(none.find("--sandbox-dir"), std::string::npos) << none;
}

TEST(SandboxFolder, ClassPathsBecomeAbsolute) {
  TemporaryFolder root;
  fs::create_directories(root.path() / "classes");
  const fs::path here = fs::current_path();
  fs::current_path(root.path());
  std::string program;
  const std::vector<std::string> words =
      resolved_command({"java", "-cp", "classes:missing:/abs", "Main"}, "/usr/bin/java", program);
  fs::current_path(here);
  EXPECT_EQ(words[2], (root.path() / "classes").string() + ":missing:/abs");
}

TEST(Interpreter, InstallationIsTheFolderAboveBin) {
  EXPECT_EQ(installation_of("/root/.pyenv/versions/3.11.7/bin/python3.11"),
            "/root/.pyenv/versions/3.11.7");
  EXPECT_EQ(installation_of("/opt/tool/python"), "/opt/tool");
  EXPECT_EQ(installation_of("/bin/sh"), "/bin");
}

TEST(OurPrograms, FoundByInodeAndByBytesWithinTheFolder) {
  TemporaryFolder root;
  const fs::path self = root.path() / "build/factorcheck";
  fs::create_directories(self.parent_path());
  std::ofstream(self) << std::string(5000, 'o') << "the reference";
  fs::permissions(self, fs::perms::owner_all);
  const fs::path sub = root.path() / "sub";
  fs::create_directories(sub / "deep");
  fs::create_hard_link(self, sub / "link");
  fs::copy_file(self, sub / "deep/copy");
  std::ofstream(sub / "changed") << std::string(5000, 'o') << "the referencf";
  fs::create_symlink(self, sub / "symlink");
  fs::create_directories(sub / "wordfactor");
  const OurPrograms ours(self.string());
  const auto found = ours.in_tree(sub.string());
  EXPECT_EQ(found.ours, std::vector<std::string>{(sub / "link").string()});
  EXPECT_EQ(found.copies, std::vector<std::string>{(sub / "deep/copy").string()});
  EXPECT_EQ(ours.in_entries(sub.string()).ours, found.ours);
}

}  // namespace
