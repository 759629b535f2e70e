// The steps that gather the solutions and build the submissions.
#include "solutions_step.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "command.hpp"
#include "interpreter.hpp"
#include "languages.hpp"
#include "sandbox.hpp"
#include "shell_words.hpp"
#include "solutions.hpp"
#include "submission_id.hpp"
#include "terminal_text.hpp"

namespace factor::check {
namespace {

// Why command cannot be run (no such program, or its interpreter's script
// missing), or nothing.
std::optional<std::string> not_runnable(const std::vector<std::string>& command) {
  if (!find_command(command[0])) return why_not_runnable(command[0]);
  return missing_script(command);
}

// What bubblewrap's message most likely means.
std::string sandbox_cause(const std::string& message) {
  if (message.find("namespace") != std::string::npos ||
      message.find("Operation not permitted") != std::string::npos ||
      message.find("Permission denied") != std::string::npos)
    return " (user namespaces are refused: a container's seccomp profile, such as Docker's "
           "default, or Ubuntu 24.04's AppArmor restriction on unprivileged user namespaces)";
  return "";
}

}  // namespace

void check_input_paths(const Options& options) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const auto& [option, path] : {std::pair{"--solutions", &options.solutions_file},
                                     {"--languages", &options.languages_file},
                                     {"--ids", &options.ids_file}}) {
    if (!path->empty() && fs::is_directory(*path, error))
      throw UsageError(std::string(option) + " '" + *path + "' is a folder, not a file");
  }
  if (!options.sandbox_dir.empty() && !fs::is_directory(options.sandbox_dir, error))
    throw UsageError("--sandbox-dir '" + options.sandbox_dir + "' is not a folder");
  // These two may be missing: the set's reader says what it lacks, and a
  // cache is made.
  for (const auto& [option, path] :
       {std::pair{"--cases", &options.settings.cases_dir}, {"--cache", &options.cache_dir}}) {
    if (!path->empty() && fs::exists(*path, error) && !fs::is_directory(*path, error))
      throw UsageError(std::string(option) + " '" + *path + "' is not a folder");
  }
}

std::vector<Solution> solutions_of(const Options& options) {
  if (!options.grade) return {{shell_command(options.command), options.command, {}, {}}};
  std::vector<Solution> solutions;
  for (const std::string& word : options.command) solutions.push_back(solution_from_text(word));
  if (!options.solutions_file.empty()) {
    for (Solution& s : solutions_from_file(options.solutions_file))
      solutions.push_back(std::move(s));
  }
  if (solutions.empty()) throw SetupError("'" + options.solutions_file + "' lists no solution");
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    if (solutions[i].command.empty()) throw SetupError("an empty SOLUTION");
    for (std::size_t j = 0; j < i; ++j) {
      if (solutions[j].name == solutions[i].name) {
        throw SetupError("the solution '" + terminal_text(solutions[i].name) + "' is given twice");
      }
    }
  }
  return solutions;
}

// The settings of the submissions given as sources: the language table
// (a teacher's file or the built-in one) with the time factors of the
// options, the ids, the builds' limits.
SourceSettings source_settings(const Options& options, const std::string& self) {
  SourceSettings s;
  s.languages =
      options.languages_file.empty() ? default_languages() : read_languages(options.languages_file);
  for (const auto& [name, factor] : options.time_factors) {
    Language* language = language_named(s.languages, name);
    if (language == nullptr)
      throw SetupError("--time-factor: no language '" + name + "' in the language table");
    language->time_factor = factor;
  }
  if (!options.ids_file.empty()) s.ids = read_id_map(options.ids_file);
  s.limits.cpu_seconds = options.build_time_limit;
  s.limits.memory_bytes = options.settings.memory_mib << 20;
  s.limits.processes = options.settings.processes;
  s.self = self;
  return s;
}

// Step: the solutions with their ids (a submission given as sources named
// as its bulk-download name or the --ids file says), each a submission (its
// build planned), or found on PATH or as a file (one that cannot be run is
// a row when grading, else an error), and the note on options of ours
// written after COMMAND.
void add_solutions(CheckRun& check, std::vector<Solution> solutions) {
  check.builds.emplace(source_settings(check.options, check.self));
  for (Solution& s : solutions) check.builds->give_id(s);
  set_solution_ids(solutions);
  for (Solution& s : solutions) {
    if (std::optional<SolutionRun> run = check.builds->take(s)) {
      if (!run->cannot_run.empty() && !check.options.grade)
        throw SetupError("cannot build '" + terminal_text(s.name) +
                         "': " + terminal_text(run->cannot_run));
      check.grading.runs.push_back(std::move(*run));
      continue;
    }
    SolutionRun run;
    run.cannot_run = not_runnable(s.command).value_or("");
    if (!run.cannot_run.empty() && !check.options.grade)
      throw SetupError("cannot run '" + terminal_text(s.command[0]) +
                       "': " + terminal_text(run.cannot_run));
    run.solution = std::move(s);
    check.grading.runs.push_back(std::move(run));
  }
  const std::vector<std::string> ours = options_of_ours(check.options.command);
  if (check.options.grade || ours.empty()) return;
  std::string words;
  for (const std::string& w : ours) words += (words.empty() ? "" : ", ") + w;
  std::fprintf(stderr,
               "factorcheck: note: %s after COMMAND went to the solution as its arguments; "
               "factorcheck's options go before wordfactor|longfactor\n",
               words.c_str());
}

// Step: the submissions given as sources built, in the sandbox with
// --sandbox, before any run.
void build_submissions(CheckRun& check) {
  if (check.planner) check.builds->set_sandbox(*check.planner);
  check.builds->build(check.grading.runs, check.jobs, check.self);
}

void plan_sandboxes(CheckRun& check) {
  const bool chosen = check.options.sandbox_by_default;
  const std::string bwrap = find_bwrap();
  const std::string what = chosen ? "a grading runs every build and run in a sandbox" : "--sandbox";
  const std::string otherwise =
      chosen ? ", or grade with --no-sandbox (every build and run then has your rights)" : "";
  if (bwrap.empty())
    throw SetupError(what +
                     ", which needs bubblewrap (bwrap), not installed here: install it (Debian "
                     "and Ubuntu: bubblewrap; Fedora: bubblewrap)" +
                     otherwise);
  check.planner.emplace(SandboxSettings{check.self, bwrap, check.options.sandbox_dir,
                                        check.options.settings.memory_mib << 20});
  if (const std::string problem = check.planner->probe(); !problem.empty())
    throw SetupError(what + ", and bubblewrap cannot make one here: " + problem +
                     sandbox_cause(problem) + "; allow it" + otherwise);
  check.grading.sandbox_seconds = check.planner->overhead_seconds();
}

}  // namespace factor::check
