// A Python solution under the teacher's own Python: an interpreter found on
// PATH (a virtual environment's, here) starts by the path it was found at,
// so that it finds its own installation and packages although every run
// has the fixed PATH of the system's folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "check_support.hpp"
#include "file_text.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

using namespace testing_support::programs;
using testing_support::ProcessResult;
using testing_support::run_process;
using testing_support::TemporaryFolder;
using testing_support::write_file;

TEST(Interpreter, AVirtualEnvironmentsPythonFindsItsOwnPackages) {
  TemporaryFolder folder;
  const ProcessResult made =
      run_process("/bin/sh", "", {"-c", "python3 -m venv --without-pip \"$0\"", folder / "venv"},
                  "", testing_support::Output::pipe, 120);
  if (made.status != 0) GTEST_SKIP() << "python3 cannot make a virtual environment: " << made.err;
  // A module that only the environment has, which the solution imports.
  const ProcessResult site =
      run_process(folder / "venv/bin/python3", "",
                  {"-c", "import sysconfig; print(sysconfig.get_paths()['purelib'], end='')"}, "",
                  testing_support::Output::pipe, 60);
  ASSERT_EQ(site.status, 0) << site.err;
  write_file(fs::path(site.out) / "only_here.py", "SOLVER = '" + kWordfactor + "'\n");
  write_file(folder / "sol.py",
             "import os, only_here\nos.execv(only_here.SOLVER, [only_here.SOLVER])\n");
  // The environment activated: its bin folder first on PATH.
  const std::string script =
      "PATH=\"$1/venv/bin:$PATH\" exec \"$0\" --count 2 wordfactor python3 \"$1/sol.py\"";
  const ProcessResult got = run_process("/bin/sh", "", {"-c", script, kFactorcheck, folder.path()},
                                        "", testing_support::Output::pipe, 120);
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_EQ(got.out.find("ModuleNotFoundError"), std::string::npos) << got.out;
}

// A Python submission handed in as a package, in a folder whose name no
// import could take: the package's folder runs (python3 FOLDER), and its
// __main__.py imports the module beside it.
TEST(Interpreter, APackageWithItsMainRunsAsItsFolder) {
  TemporaryFolder folder;
  const std::string package = folder / "Novak Jan_1_assignsubmission_file_/factor pkg";
  fs::create_directories(package);
  write_file(package + "/__main__.py", "import solver\nsolver.run()\n");
  write_file(package + "/solver.py", "import os\ndef run():\n    os.execv('" + kWordfactor +
                                         "', ['" + kWordfactor + "'])\n");
  const ProcessResult got =
      testing_support::check({"--count", "2", "--no-sandbox", "--grade", "wordfactor",
                              folder / "Novak Jan_1_assignsubmission_file_"});
  EXPECT_EQ(got.status, 0) << got.out << got.err;
  EXPECT_NE(got.out.find("Novak_Jan_1  passed"), std::string::npos) << got.out;
}

}  // namespace
