// Each solution's sandbox, set up and tried on its own before any of its
// runs: the folder it shows (the solution's), the interpreter it runs (the
// real one behind a launcher, its installation shown read-only), our
// programs covered wherever it would show them, and one empty run in it
// that finds the solution's program there. A solution that cannot run in
// its sandbox gets the reason; nothing about one solution changes another's.
//
// The folder shown: the one --sandbox-dir names; else of a class path's
// first entry (java -cp DIR); else of the first argument naming a file (or
// the folder itself that one names: python3 PACKAGE) when the program is an
// interpreter (found on PATH, or in the system's folders, or elsewhere than
// that file's folder: python3 sol.py, /usr/bin/python3 sol.py, /bin/sh
// x.sh); else the program's own. A virtual environment's interpreter
// (ROOT/bin/python3 beside ROOT/pyvenv.cfg) runs by its own path, ROOT
// shown read-only beside its base interpreter's installation. A program that lies in the
// folder shown must be shown in fact: a symbolic link to a file that the
// sandbox does not show cannot run ("a symbolic link to ..."), since showing
// its target's folder would let a submission choose what the sandbox shows.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "interpreter.hpp"
#include "our_programs.hpp"
#include "sandbox.hpp"

namespace factor::check {

struct SandboxSettings {
  std::string self;          // this program
  std::string bwrap;         // bubblewrap's path
  std::string named_folder;  // --sandbox-dir, or ""
  std::size_t memory_bytes = 0;
};

struct SandboxPlan {
  std::string cannot_run;           // why the solution cannot run in its sandbox; "" when it can
  std::string program;              // the file its runs execute (an absolute path)
  std::vector<std::string> argv;    // what they see (argv[0] the program as they see it)
  std::vector<std::string> words;   // the sandbox's (Job::sandbox)
  std::vector<std::string> copies;  // copies of our programs that the sandbox covers
};

// The folder that the sandbox shows for a command (see above): typed is the
// command as given, words the resolved one; "" when none.
std::string sandbox_folder(const std::string& named, const std::vector<std::string>& typed,
                           const std::vector<std::string>& words);

class SandboxPlanner {
 public:
  explicit SandboxPlanner(SandboxSettings settings);

  // "" when bubblewrap makes a sandbox here at all, else what went wrong.
  std::string probe() const;

  // The CPU time that the sandbox itself costs a run (bubblewrap's set-up
  // and ours, through the measuring helper as a run is measured): the least
  // of kOverheadRuns empty runs in it, so that a solution is never charged
  // less than its own work. 0 when they cannot run.
  double overhead_seconds() const;
  static constexpr int kOverheadRuns = 5;

  // The sandbox's words for a build in folder (writable, a submission's
  // copy): our programs covered as in a run's sandbox, those of the
  // system's folders and any copy of them in folder.
  std::vector<std::string> build_sandbox(const std::string& folder);

  // The plan of one solution: typed as given, words and program resolved
  // (command.hpp).
  SandboxPlan plan(const std::vector<std::string>& typed, const std::vector<std::string>& words,
                   const std::string& program);

 private:
  SandboxSettings settings_;
  OurPrograms ours_;
  bool bounded_tmpfs_;
  std::vector<std::string> system_ours_;             // ours where the system's folders show them
  std::map<std::string, Interpreter> interpreters_;  // by launcher

  static bool shows(const SandboxView& view, const std::string& real_folder,
                    const std::string& real);
  // Shows the interpreter behind plan's program and runs it instead; the
  // reason when it cannot.
  std::string show_interpreter(SandboxPlan& plan, SandboxView& view,
                               const std::string& real_folder);
};

}  // namespace factor::check
