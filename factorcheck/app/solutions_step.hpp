// The steps that gather the solutions: each from the command line or the
// --solutions list, with its id, as a submission of sources (its build
// planned) or a program found on PATH or as a file; then the builds.
#pragma once

#include <string>
#include <vector>

#include "builds.hpp"
#include "check_run.hpp"
#include "options.hpp"
#include "solutions.hpp"

namespace factor::check {

// Step, first: every path that the options name as an input is of the kind
// it must be: the files of --solutions, --languages and --ids no folders
// (pipes will do), the folder of --sandbox-dir a folder, those of --cases
// and --cache folders where they are there. Throws UsageError.
void check_input_paths(const Options& options);

// The solutions to run, their ids not yet set: the one COMMAND, or with
// --grade each word and each line of the --solutions file (read once: it
// may be a pipe). Throws SetupError.
std::vector<Solution> solutions_of(const Options& options);

// The settings of the submissions given as sources: the language table
// (a teacher's file or the built-in one) with the time factors of the
// options, the ids, the builds' limits.
SourceSettings source_settings(const Options& options, const std::string& self);

// Step: the solutions with their ids (a submission given as sources named
// as its bulk-download name or the --ids file says), each a submission (its
// build planned), or found on PATH or as a file (one that cannot be run is
// a row when grading, else an error), and the note on options of ours
// written after COMMAND.
void add_solutions(CheckRun& check, std::vector<Solution> solutions);

// Step (--sandbox): the planner of each solution's sandbox, once bubblewrap
// is found and shown to make one here. Throws SetupError.
void plan_sandboxes(CheckRun& check);

// Step: the submissions given as sources built, in the sandbox with
// --sandbox, before any run.
void build_submissions(CheckRun& check);

}  // namespace factor::check
