// Submissions from sources, step by step: found, planned (each in a fresh
// folder), built in one call of the pool, and their results taken.
#include "builds.hpp"

#include <cstring>

#include "check.hpp"
#include "content_digest.hpp"
#include "process_pool.hpp"
#include "progress.hpp"
#include "run_folder.hpp"
#include "sandbox.hpp"

namespace factor::check {
namespace {

// Turns submissions given as sources into commands that can be run. take looks a submission up,
// plans its build under the shared folder_ and files the plan by the solution's id; build later
// finds the plan by that id, runs the pending builds together and writes messages and failures
// into the runs. So ids must be set before take, and take must precede build. The destructor
// removes folder_.
constexpr const char* kBuildFolderPrefix = "factorcheck-build";

// text with every from in it replaced by to.
std::string replaced_all(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t at = 0;
  // The search resumes behind each match, so inserted text is not scanned again. from must not be
  // empty, or at would never advance.
  for (std::size_t found; (found = text.find(from, at)) != std::string::npos;
       at = found + from.size())
    out.append(text, at, found - at).append(to);
  return out.append(text, at, std::string::npos);
}

}  // namespace

std::string compile_error_text(const std::string& messages) {
  const std::string lines = first_lines(messages, kCompileErrorLines);
  return lines.empty() ? "the build failed and said nothing\n" : lines;
}

std::string Builds::copy_digest(const std::string& id) const {
  const auto copy = copies_.find(id);
  return copy == copies_.end() ? "" : copy->second;
}

Builds::~Builds() {
  if (folder_.empty()) return;
  // Removal comes first, so a signal during it still finds the folder registered.
  remove_tree(folder_);
  forget_on_signal(folder_);
}

void Builds::give_id(Solution& s) const {
  if (s.command.size() == 1 && names_submission(s.command[0], settings_.languages)) {
    s.given_id = submission_id(s.command[0], settings_.ids);
  } else if (!s.command.empty()) {
    s.given_id = bulk_download_id(id_name(s.command), settings_.ids);
  }
}

std::optional<SolutionRun> Builds::take(const Solution& s) {
  if (s.command.size() != 1 || !names_submission(s.command[0], settings_.languages))
    return std::nullopt;
  const Submission found = find_submission(s.command[0], settings_.languages);
  SolutionRun run;
  run.solution = s;
  run.language = found.language.name;
  run.time_factor = found.language.time_factor;
  run.cannot_run = found.problem;
  // No plan is stored on this path, and build skips the run.
  if (!found.problem.empty()) return run;
  // Made for the first usable submission and shared by later ones.
  if (folder_.empty()) {
    remove_stale_folders(kBuildFolderPrefix);
    folder_ = make_process_folder(kBuildFolderPrefix);
    remove_on_signal(folder_);
  }
  BuildPlan plan = plan_build(found, folder_);
  // Taken before build runs, so the digest covers no build output.
  copies_.emplace(s.id, folder_digest(plan.folder));
  run.built_command = plan.command;
  plans_.emplace(s.id, std::move(plan));
  return run;
}

void Builds::build(std::vector<SolutionRun>& runs, unsigned parallel, const std::string& self) {
  std::vector<Job> work;
  std::vector<SolutionRun*> building;
  std::vector<std::string> names;
  for (SolutionRun& run : runs) {
    const auto plan = plans_.find(run.solution.id);
    if (run.kept || !run.cannot_run.empty() || plan == plans_.end() || plan->second.build.empty())
      continue;
    BuildLimits limits = settings_.limits;
    if (planner_ != nullptr) limits.sandbox = planner_->build_sandbox(plan->second.folder);
    work.push_back(build_job(plan->second, limits));
    // building, names and work share one index; the pointers hold because runs is not resized
    // here.
    building.push_back(&run);
    names.push_back(run.solution.id);
  }
  if (work.empty()) return;
  Progress progress("builds", std::move(names));
  const std::vector<Outcome> outcomes =
      run_jobs(work, parallel, self, [&](std::size_t done, std::size_t job, std::vector<Outcome>&) {
        progress.update(done, job);
      });
  for (std::size_t k = 0; k < building.size(); ++k) {
    SolutionRun& run = *building[k];
    if (outcomes[k].setup_error != 0)
      throw SetupError(std::string("cannot start a build: ") +
                       std::strerror(outcomes[k].setup_error));
    run.build_messages = build_messages(outcomes[k]);
    // The student's own file names, not the build folder's.
    const std::string folder = plans_[run.solution.id].folder;
    // The form with the slash goes first: for folder /tmp/b, "/tmp/b/main.c" becomes "main.c" and
    // a bare "/tmp/b" becomes ".". The other order would leave "./main.c".
    run.build_messages =
        replaced_all(replaced_all(run.build_messages, folder + "/", ""), folder, ".");
    // A successful build keeps its messages too, such as warnings.
    if (build_succeeded(outcomes[k])) continue;
    run.compile_error = true;
    run.cannot_run = compile_error_text(run.build_messages);
  }
}

}  // namespace factor::check
