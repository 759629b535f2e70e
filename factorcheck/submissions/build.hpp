// The build of a submission: a fresh folder under TMPDIR (or /tmp) with a
// copy of its files (regular files only: no links out of it), the
// language's build command (or `make -C DIR solution` for a Makefile) as a
// run of the pool under limits of its own, and the command that runs what
// it built. A build that exits with anything but 0, or is stopped, failed:
// its messages' first lines are the compile error; a good build's messages
// are its warnings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "outcome.hpp"
#include "process_pool.hpp"
#include "submission.hpp"

namespace factor::check {

// Lines of a failed build's messages that its verdict keeps.
inline constexpr std::size_t kCompileErrorLines = 10;

struct BuildLimits {
  double cpu_seconds = 60;  // of all the build's processes
  std::size_t memory_bytes = 0;
  unsigned processes = 0;
  // What the build's folder may hold, the copied sources included (a run
  // folder's bound by default).
  std::size_t folder_bytes = kDefaultFolderMib << 20;
  std::vector<std::string> sandbox;  // the sandbox's words with the folder writable, or none
};

struct BuildPlan {
  std::string folder;                // the fresh folder, in the caller's folder of builds
  std::vector<std::string> build;    // the build's command as run; empty: nothing to build
  std::vector<std::string> command;  // the run of the built submission
};

// Makes the folder (a fresh one in parent, the grading's folder of builds)
// and its copy of s, and fills in the commands. Throws std::runtime_error
// when the folder cannot be made or filled.
BuildPlan plan_build(const Submission& s, const std::string& parent);

// The pool's job that runs plan's build under limits (plan.build not empty).
Job build_job(const BuildPlan& plan, const BuildLimits& limits);

// Whether the build's outcome is a good one, and its messages (standard
// error, then standard output).
bool build_succeeded(const Outcome& outcome);
std::string build_messages(const Outcome& outcome);

// The first lines of text, at most count, each ended by a line feed.
std::string first_lines(const std::string& text, std::size_t count);

}  // namespace factor::check
