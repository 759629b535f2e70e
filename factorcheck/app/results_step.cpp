// The steps that write the results.
#include "results_step.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cache_lock.hpp"
#include "cache_schema.hpp"
#include "check_report.hpp"
#include "command.hpp"
#include "file_output.hpp"
#include "grading_table.hpp"
#include "result_formats.hpp"
#include "solution_report.hpp"
#include "terminal_text.hpp"

namespace factor::check {

namespace {

// Guards and writes a check's results. Before any work, check_output_paths lists what the options
// write and what the check reads as NamedPath pairs, then compares them by file identity instead
// of spelling, so two names for one file still clash. After the runs, report prints to standard
// output first and writes files last, so a failed write cannot cost the printed verdicts. Refused
// paths and failed writes both end in a SetupError.
struct NamedPath {
  std::string what;  // "--json", "the solution 'a.out'"
  std::string path;
};

// The files and folders that a check reads: each solution's program and
// the files its command names, the option's files and folders.
std::vector<NamedPath> input_paths(const Options& options, const std::vector<Solution>& solutions) {
  std::vector<NamedPath> inputs;
  for (const Solution& s : solutions) {
    const std::string what = "the solution '" + terminal_text(s.name) + "'";
    if (const std::optional<std::string> program = find_command(s.command[0]))
      inputs.push_back({what, *program});
    // Every word goes in, flags and plain numbers too; a word that has no file identity simply
    // matches no output later.
    for (const std::string& word : s.command) inputs.push_back({what, word});
  }
  for (const auto& [what, path] : {std::pair{"--solutions", &options.solutions_file},
                                   {"--languages", &options.languages_file},
                                   {"--ids", &options.ids_file},
                                   {"--cases", &options.settings.cases_dir},
                                   {"--cache", &options.cache_dir}}) {
    if (!path->empty()) inputs.push_back({what, *path});
  }
  // The folder's identity differs from that of the files in it, so an output aimed at the cache
  // file or its lock is caught only if both are listed by themselves.
  if (!options.cache_dir.empty()) {
    for (const char* file : {kCacheFileName, kCacheLockName})
      inputs.push_back({"--cache", options.cache_dir + "/" + file});
  }
  return inputs;
}

// The files that a check writes, by their options.
std::vector<NamedPath> output_paths(const Options& options) {
  std::vector<NamedPath> outputs;
  // One index serves both arrays: result_files[f] is the path for the format kResultFormats[f].
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    if (!options.result_files[f].empty())
      outputs.push_back({kResultFormats[f].option, options.result_files[f]});
  }
  return outputs;
}

// The feedback folder: there and writable, or its folder there to make it in.
void check_feedback_folder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) {
    // Making a file in a folder takes search permission as well as write permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
      throw SetupError("cannot write in '" + folder + "' (--feedback): " + std::strerror(errno));
    return;
  }
  if (std::filesystem::exists(folder, error))
    throw SetupError("cannot write in '" + folder + "' (--feedback): it is not a folder");
  // Nothing has this name yet, so the question becomes whether an entry can be made there.
  const std::string why = why_not_writable(folder);
  if (!why.empty()) throw SetupError("cannot make '" + folder + "' (--feedback): " + why);
}

}  // namespace

void check_output_paths(const Options& options, const std::vector<Solution>& solutions) {
  const std::vector<NamedPath> outputs = output_paths(options);
  const std::vector<NamedPath> inputs =
      outputs.empty() ? std::vector<NamedPath>{} : input_paths(options, solutions);
  // read[k] belongs to inputs[k], and stays empty when that input has no identity.
  std::vector<std::optional<FileIdentity>> read;  // of each input, looked up once
  read.reserve(inputs.size());
  for (const NamedPath& in : inputs) read.push_back(identity_of(in.path));
  // Each pass below either throws or appends one identity, so written[k] always belongs to
  // outputs[k].
  std::vector<FileIdentity> written;
  for (const NamedPath& out : outputs) {
    const auto refuse = [&](const std::string& why) {
      throw SetupError("cannot write '" + out.path + "' (" + out.what + "): " + why);
    };
    // Must come before the identity lookup, whose value() would throw std::bad_optional_access,
    // not a SetupError, on an empty result.
    if (const std::string why = why_not_writable(out.path); !why.empty()) refuse(why);
    const FileIdentity identity = identity_of(out.path).value();
    for (std::size_t k = 0; k < written.size(); ++k) {
      if (written[k] == identity) refuse(outputs[k].what + " names the same file");
    }
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const std::string& what = inputs[k].what;
      // An empty optional never equals an identity. An option reads "it is the file of --ids,
      // which the check reads"; a solution's own description stands without "the file of".
      if (read[k] == identity)
        refuse("it is " + (what.starts_with("--") ? "the file of " + what : what) +
               ", which the check reads");
    }
    written.push_back(identity);
  }
  check_feedback_folder(options.feedback_dir);
}

// Step (--keep-runs): every run's meta file on disk, and the line that says
// how many.
void keep_all_runs(CheckRun& check) {
  // check.kept is used untested, so it must be set before this step is called.
  const KeptSummary kept = check.kept->finish(check.grading);
  std::printf("Kept %zu runs (%zu bytes) in %s\n", kept.runs, kept.bytes,
              check.options.keep_runs_dir.c_str());
  if (!kept.stopped.empty()) {
    std::printf("Stopped keeping at %s: the folder would have passed %zu MiB (--keep-runs-limit)\n",
                kept.stopped.c_str(), check.options.keep_runs_limit_mib);
  }
}

void report(const CheckRun& check) {
  const Options& options = check.options;
  if (options.grade) {
    print_grading_table(stdout, check.grading);
    print_build_notes(stdout, check.grading);
  } else {
    // Without --grade, solutions_of yields exactly one solution, so the first run is the only one.
    const SolutionRun& run = check.grading.runs[0];
    print_solution_report(stdout, check.grading, run, run.solution.name, options.shown,
                          !options.only_case.empty());
  }
  for (const std::string& note : check.covered_copies)
    std::printf("Note: %s\n", terminal_text(note).c_str());
  // Errors gather here instead of being thrown at once, so one failed file does not stop the later
  // ones.
  std::vector<std::string> errors;
  if (!options.feedback_dir.empty())
    errors = write_feedback(options.feedback_dir, check.grading, options.shown);
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    if (options.result_files[f].empty()) continue;
    const std::string error =
        write_whole(options.result_files[f], kResultFormats[f].write(check.grading, options.shown));
    if (!error.empty()) errors.push_back(error);
  }
  if (errors.empty()) return;
  std::string message = errors[0];
  // Two failures "a" and "b" become the single message "a; b".
  for (std::size_t k = 1; k < errors.size(); ++k) message += "; " + errors[k];
  throw SetupError(message);
}

}  // namespace factor::check
