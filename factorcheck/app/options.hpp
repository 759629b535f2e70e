// The command line of factorcheck:
//   factorcheck [OPTIONS] wordfactor|longfactor COMMAND [ARG...]
//   factorcheck --list wordfactor|longfactor
//   factorcheck --write DIR [OPTIONS] wordfactor|longfactor
//   factorcheck --grade [OPTIONS] wordfactor|longfactor SOLUTION...
// Options come before the program's name; everything after COMMAND is its
// own arguments. One table of options (options.cpp) drives the parsing, the
// usage text, the words noted as ours after COMMAND and the repeat line.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grading.hpp"
#include "result_formats.hpp"

namespace factor::check {

struct Options {
  CheckSettings settings;            // what the verdicts and the reports depend on
  std::vector<std::string> command;  // the solution and its arguments
  unsigned jobs = 0;                 // 0: one per processor
  std::optional<unsigned> seed;      // base seed; none: from the clock
  unsigned count = 300;              // generated instances
  bool seeded = false;               // --seed or --count given
  unsigned shown = 5;                // failing cases reported in full
  bool sandbox = false;              // run the solution in the sandbox (--grade's default)
  bool no_sandbox = false;           // --no-sandbox: a grading without it
  bool sandbox_by_default = false;   // --grade chose the sandbox, not --sandbox
  std::string sandbox_dir;           // the folder the sandbox shows; empty: the solution's own
  bool list = false;
  bool help = false;
  bool version = false;
  std::string write_dir;  // --write: write the cases here instead of running
  bool replace = false;   // --replace: --write may replace the test set in write_dir
  // Grading many: with --grade, every word in command is one solution;
  // --solutions names a file that lists more.
  bool grade = false;
  std::string solutions_file;
  // The result files, by format (result_formats.hpp); empty: not written.
  std::array<std::string, kResultFormatCount> result_files;
  // The file that format's option (its name, "--json") names, or "".
  const std::string& result_file(std::string_view option) const;
  std::string cache_dir;      // --cache: the grading folder
  bool regrade = false;       // --regrade: run every solution again, on the folder's cases
  std::string keep_runs_dir;  // --keep-runs: every run's streams and meta file here
  std::size_t keep_runs_limit_mib = 1024;  // --keep-runs-limit: the most that folder holds
  std::string only_case;                   // --case: run this case alone, with its whole difference
  // Submissions as sources (builds.hpp): the language table's file (empty:
  // the built-in one), time factors by language as typed ("Python=3"), the
  // build's CPU-time limit, the file of ids, the folder of feedback files.
  std::string languages_file;
  std::vector<std::pair<std::string, double>> time_factors;
  double build_time_limit = 60;
  std::string ids_file;
  std::string feedback_dir;
};

// A usage error: its message, which a pointer to --help follows.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The options of argv, up to --help or --version when one comes first.
// Throws UsageError.
Options parse_options(int argc, char** argv);

// The words of the solution's arguments that are options of factorcheck
// ("--seed", "-j", "--count=5"): they go to the solution, which is worth a
// note.
std::vector<std::string> options_of_ours(const std::vector<std::string>& command);

// The options that change the cases or the verdicts, as typed on a command
// line (after --seed), for the repeat line: each one whose value is not its
// default, with a blank before each, a path or name among the values quoted
// for a shell (shell_word).
std::string repeat_options(const Options& options);

// The usage text, for --help.
const std::string& usage_text();

}  // namespace factor::check
