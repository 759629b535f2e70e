// The command line of factorcheck:
//   factorcheck [OPTIONS] wordfactor|longfactor COMMAND [ARG...]
//   factorcheck --list wordfactor|longfactor
//   factorcheck --write DIR [OPTIONS] wordfactor|longfactor
//   factorcheck --grade [OPTIONS] wordfactor|longfactor SOLUTION...
// Options come before the program's name; everything after COMMAND is its
// own arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calibration.hpp"
#include "check_cases.hpp"
#include "run_guard.hpp"

namespace factor::check {

struct Options {
  Target target = Target::wordfactor;
  std::vector<std::string> command;           // the solution and its arguments
  unsigned jobs = 0;                          // 0: one per processor
  std::optional<unsigned> seed;               // base seed; none: from the clock
  unsigned count = 300;                       // generated instances
  double time_limit = kDefaultLeastCpuLimit;  // the least CPU-time limit of a run, seconds
  double multiple = kDefaultMultiple;         // of the straightforward method's time a run may take
  std::size_t output_cap = 16u << 20;
  unsigned shown = 5;   // failing cases reported in full
  bool strict = false;  // accept our answers only, not the other allowed ones
  std::size_t memory_mib = kDefaultMemoryMib;  // resident memory of a run's processes
  unsigned processes = kDefaultProcesses;      // processes of a run at a time
  bool sandbox = false;                        // run the solution in the sandbox
  std::string sandbox_dir;  // the folder the sandbox shows; empty: the solution's own
  bool list = false;
  bool help = false;
  bool version = false;
  std::string write_dir;  // --write: write the cases here instead of running
  bool replace = false;   // --replace: --write may replace the test set in write_dir
  // Grading many: with --grade, every word in command is one solution;
  // --solutions names a file that lists more.
  bool grade = false;
  std::string solutions_file;
  std::string json_file;   // --json: the results as JSON here
  std::string junit_file;  // --junit: the results as JUnit XML here
  std::string cases_dir;   // --cases: the cases of a written test set, not from a seed
  std::string only_case;   // --case: run this case alone, with its whole difference
};

// The options, or an error message for a usage error.
struct ParsedOptions {
  Options options;
  std::string error;
};

ParsedOptions parse_options(int argc, char** argv);

// The words of the solution's arguments that look like options of
// factorcheck ("--seed", "-j", "--count=5"): they go to the solution, which
// is worth a note.
std::vector<std::string> options_of_ours(const std::vector<std::string>& command);

// The usage text, for --help and after a usage error.
extern const char* const kUsage;

}  // namespace factor::check
