// The check's submissions given as sources (a source file or a folder, see
// submission.hpp): each found and given its id, language and time factor,
// then all built in the pool before the runs, each run's command set to
// what its build made, or its verdict to "compile error". The build folders
// live as long as this object.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "build.hpp"
#include "grading.hpp"
#include "languages.hpp"
#include "sandbox_plan.hpp"
#include "submission_id.hpp"

namespace factor::check {

// A failed build's verdict text: the first lines of its messages.
std::string compile_error_text(const std::string& messages);

struct SourceSettings {
  std::vector<Language> languages;  // the table, its time factors set
  IdMap ids;                        // a teacher's names of the submissions
  BuildLimits limits;               // of each build (its sandbox words: below)
  std::string self;                 // this program, which measures each build
};

class Builds {
 public:
  explicit Builds(SourceSettings settings) : settings_(std::move(settings)) {}
  ~Builds();
  Builds(const Builds&) = delete;
  Builds& operator=(const Builds&) = delete;

  // When s names a submission: its given_id from its bulk-download name or
  // the teacher's ids (submission_id.hpp), to be made safe and unique by
  // set_solution_ids. A command's id is its command's (solution_id), its
  // folder's bulk-download name shortened by the same rules.
  void give_id(Solution& s) const;

  // The run of s (its id set) when s names a submission: its language and
  // factor, its build planned; one that cannot be built gets the reason as
  // cannot_run. Nothing when s is a command.
  std::optional<SolutionRun> take(const Solution& s);

  // From here on each build runs in the sandbox that planner makes for a
  // build, its folder writable, our programs covered.
  void set_sandbox(SandboxPlanner& planner) { planner_ = &planner; }

  // The digest of the copy of s's files that take() made (what is built
  // and runs, whatever happens to the submission's folder afterwards), or
  // "" when s is not a submission planned here.
  std::string copy_digest(const std::string& id) const;

  // The language table (its time factors set).
  const std::vector<Language>& languages() const { return settings_.languages; }

  // Runs every planned build of the runs not kept from a cache, parallel at
  // a time, and fills in each run's command, or its compile error; the
  // build's messages either way.
  void build(std::vector<SolutionRun>& runs, unsigned parallel, const std::string& self);

 private:
  SourceSettings settings_;
  std::map<std::string, BuildPlan> plans_;     // by the solution's id
  std::map<std::string, std::string> copies_;  // the digest of each plan's copy, by id
  // The grading's folder of builds, TMP/factorcheck-build-PID-XXXXXX, made
  // at the first plan and removed with everything in it at the end, on a
  // signal during the pool's runs too (remove_on_signal).
  std::string folder_;
  SandboxPlanner* planner_ = nullptr;  // the sandbox of the builds, or none
};

}  // namespace factor::check
