// An honest Python solution under the teacher's own Python, with and
// without the sandbox: the system's interpreter, a virtual environment's
// (with a module of its own that the solution imports), an installation
// outside /usr of the system's own minor version, a launcher (a shim, as
// pyenv's) in front of it, and a submission handed in as a package. An
// interpreter found on PATH starts by the path it was found at, so that it
// finds its own installation and packages although every run has the fixed
// PATH of the system's folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::run_process;
using testing_support::TemporaryFolder;
using testing_support::write_file;

const fs::path kCourseSolution = fs::path(SUBMISSIONS_DIR) / "python" / "sol.py";
constexpr const char* kSystemPython = "/usr/bin/python3";

// What python prints for code, or "" when it cannot run.
std::string python_says(const std::string& python, const std::string& code) {
  const ProcessResult got =
      run_process(python, "", {"-c", code}, "", testing_support::Output::pipe, 60);
  return got.status == 0 ? got.out : "";
}

std::string minor_version(const std::string& python) {
  return python_says(python, "import sys; print('%d.%d' % sys.version_info[:2], end='')");
}

// An installation of Python outside /usr of the system's minor version
// (pyenv's, /opt's), or "".
std::string own_installation() {
  const std::string wanted = minor_version(kSystemPython);
  std::vector<fs::path> candidates;
  const char* root = std::getenv("PYENV_ROOT");
  const char* home = std::getenv("HOME");
  for (const fs::path& base :
       {fs::path(root != nullptr ? root : ""), fs::path(home != nullptr ? home : "") / ".pyenv"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(base / "versions", error))
      candidates.push_back(entry.path() / "bin" / "python3");
  }
  for (const char* opt : {"/opt/python3/bin/python3", "/usr/local/bin/python3"})
    candidates.emplace_back(opt);
  for (const fs::path& python : candidates) {
    std::error_code error;
    const std::string real = fs::canonical(python, error).string();
    if (!error && real.rfind("/usr/", 0) != 0 && minor_version(python) == wanted) return python;
  }
  return "";
}

// One way the teacher's python3 may be set up: the folder put first on
// PATH, and the solution to grade (one word of --grade).
struct PythonSetup {
  std::string path_first;
  std::string solution;
  std::string skipped;  // why this machine cannot have it, or ""
};

PythonSetup system_python(const fs::path& folder) {
  if (!fs::exists(kSystemPython)) return {"", "", "no /usr/bin/python3"};
  fs::create_directories(folder / "sol");
  fs::copy_file(kCourseSolution, folder / "sol/sol.py");
  return {"/usr/bin", "python3 " + (folder / "sol/sol.py").string(), ""};
}

// A virtual environment of the system's interpreter, with the solver as a
// module of its own that the solution imports.
PythonSetup virtual_environment(const fs::path& folder) {
  const ProcessResult made =
      run_process(kSystemPython, "", {"-m", "venv", "--without-pip", (folder / "venv").string()},
                  "", testing_support::Output::pipe, 120);
  if (made.status != 0) return {"", "", "python3 cannot make a virtual environment: " + made.err};
  const std::string site =
      python_says((folder / "venv/bin/python3").string(),
                  "import sysconfig; print(sysconfig.get_paths()['purelib'], end='')");
  if (site.empty()) return {"", "", "the virtual environment has no site-packages"};
  fs::copy_file(kCourseSolution, fs::path(site) / "only_here.py");
  fs::create_directories(folder / "sol");
  write_file(folder / "sol/sol.py", "import only_here\nonly_here.main()\n");
  return {(folder / "venv/bin").string(), "python3 " + (folder / "sol/sol.py").string(), ""};
}

PythonSetup own_python(const fs::path& folder) {
  const std::string python = own_installation();
  if (python.empty()) return {"", "", "no Python outside /usr of the system's minor version"};
  PythonSetup s = system_python(folder);
  s.path_first = fs::path(python).parent_path().string();
  return s;
}

// A launcher in front of the interpreter, as pyenv's shims are: a script
// named python3 that executes the real one.
PythonSetup shim(const fs::path& folder) {
  const std::string own = own_installation();
  const std::string real = own.empty() ? kSystemPython : own;
  fs::create_directories(folder / "shims");
  write_file(folder / "shims/python3", "#!/bin/sh\nexec '" + real + "' \"$@\"\n");
  fs::permissions(folder / "shims/python3", fs::perms::owner_all);
  PythonSetup s = system_python(folder);
  s.path_first = (folder / "shims").string();
  return s;
}

// A package with its __main__.py, in a folder that no import could name,
// handed in as sources: python3 FOLDER runs it.
PythonSetup package(const fs::path& folder) {
  const fs::path package = folder / "Novak Jan_1_assignsubmission_file_" / "factor pkg";
  fs::create_directories(package);
  fs::copy_file(kCourseSolution, package / "solver.py");
  write_file(package / "__main__.py", "import solver\nsolver.main()\n");
  return {"/usr/bin", (folder / "Novak Jan_1_assignsubmission_file_").string(), ""};
}

struct PythonCase {
  const char* name;
  PythonSetup (*setup)(const fs::path& folder);
  bool sandbox;
};

class TeachersPython : public testing::TestWithParam<PythonCase> {};

TEST_P(TeachersPython, PassesAnHonestSolution) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (GetParam().sandbox && !factor::check::find_command("bwrap"))
    GTEST_SKIP() << "bubblewrap is not installed";
  TemporaryFolder folder;
  const PythonSetup s = GetParam().setup(folder.path());
  if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
  const std::string script = "PATH=\"$1:$PATH\" exec \"$0\" --seed 1 --case seed-1 " +
                             std::string(GetParam().sandbox ? "" : "--no-sandbox ") +
                             "--grade wordfactor \"$2\"";
  const ProcessResult got =
      run_process("/bin/sh", "", {"-c", script, kFactorcheck, s.path_first, s.solution}, "",
                  testing_support::Output::pipe, 120);
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_NE(got.out.find(" passed "), std::string::npos) << got.out;
  EXPECT_EQ(got.out.find("Error"), std::string::npos) << got.out;
}

// A launcher (a pyenv shim) runs once, when it is followed to the real
// interpreter, not on every run: its time is not the solution's.
class Launcher : public testing::TestWithParam<bool> {};

TEST_P(Launcher, RunsOnceNotOnEveryRun) {
  if (testing_support::emulator_active())
    GTEST_SKIP() << "factorcheck cannot run under an emulator";
  if (GetParam() && !factor::check::find_command("bwrap"))
    GTEST_SKIP() << "bubblewrap is not installed";
  TemporaryFolder folder;
  const PythonSetup s = system_python(folder.path());
  if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
  fs::create_directories(folder.path() / "shims");
  write_file(folder.path() / "shims/python3", "#!/bin/sh\necho started >> '" +
                                                  (folder.path() / "started").string() +
                                                  "'\nexec /usr/bin/python3 \"$@\"\n");
  fs::permissions(folder.path() / "shims/python3", fs::perms::owner_all);
  const std::string script = "PATH=\"$1:$PATH\" exec \"$0\" --seed 1 --count 2 " +
                             std::string(GetParam() ? "" : "--no-sandbox ") +
                             "--grade wordfactor \"$2\"";
  const ProcessResult got = run_process(
      "/bin/sh", "", {"-c", script, kFactorcheck, (folder.path() / "shims").string(), s.solution},
      "", testing_support::Output::pipe, 120);
  EXPECT_LE(got.status, 1) << got.out << got.err;
  EXPECT_NE(got.out.find(" 2/2 "), std::string::npos) << got.out;  // the generated ones passed
  const std::string started = read_file(folder.path() / "started");
  EXPECT_LE(std::count(started.begin(), started.end(), '\n'), 2) << "of 34 runs";
}

INSTANTIATE_TEST_SUITE_P(Interpreters, Launcher, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "sandboxed" : "without_sandbox");
                         });

INSTANTIATE_TEST_SUITE_P(
    Interpreters, TeachersPython,
    testing::Values(PythonCase{"system", system_python, false},
                    PythonCase{"system_sandboxed", system_python, true},
                    PythonCase{"virtual_environment", virtual_environment, false},
                    PythonCase{"virtual_environment_sandboxed", virtual_environment, true},
                    PythonCase{"own_installation", own_python, false},
                    PythonCase{"own_installation_sandboxed", own_python, true},
                    PythonCase{"shim", shim, false}, PythonCase{"shim_sandboxed", shim, true},
                    PythonCase{"package", package, false},
                    PythonCase{"package_sandboxed", package, true}),
    [](const testing::TestParamInfo<PythonCase>& info) { return info.param.name; });

}  // namespace
