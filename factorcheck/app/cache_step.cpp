// The cache's steps, each a short walk over the grading's solutions.
#include "cache_step.hpp"

#include <cstdio>
#include <optional>
#include <vector>

#include "builds.hpp"
#include "comparison.hpp"
#include "result_keys.hpp"
#include "terminal_text.hpp"

namespace factor::check {
namespace {

// What the cache may hold of each case's streams: what a run keeps.
std::vector<StreamCap> stream_caps(const Grading& grading) {
  std::vector<StreamCap> caps;
  for (const Outcome& answer : grading.expected) caps.push_back(kept_streams(answer));
  return caps;
}

// run as it was before kept results were put in it.
void forget_kept(SolutionRun& run) {
  run.outcomes.clear();
  run.verdicts.clear();
  run.choices.clear();
  run.nearest.clear();
  run.kept = false;
  run.compile_error = false;
  run.cannot_run.clear();
  run.build_messages.clear();
}

// Puts result into run and judges it; false (run as before) when its
// verdicts are not those saved with it.
bool take_result(const Grading& grading, SolutionRun& run, CachedResult& result) {
  run.kept = true;
  run.build_messages = std::move(result.build_messages);
  if (result.compile_error) {
    run.compile_error = true;
    run.cannot_run = compile_error_text(run.build_messages);
    return true;
  }
  run.outcomes = std::move(result.outcomes);
  judge_runs(grading, run);
  stop_after_failures(grading, run);
  for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
    if (verdict_id(run.verdicts[i]) != result.verdicts[i]) return false;
  }
  return true;
}

}  // namespace

std::string cache_settings(const Options& options) {
  Options counted = options;
  counted.settings.weights = Weights{};
  return std::string(target_name(options.settings.target)) + repeat_options(counted);
}

void open_grading_cache(CheckRun& check) {
  check.cache.emplace(check.options.cache_dir, cache_settings(check.options), check.options.seed);
  if (!check.cache->imported().empty())
    std::fprintf(stderr, "%s\n", terminal_text(check.cache->imported()).c_str());
}

void begin_cached_grading(CheckRun& check) {
  try {
    check.cache->begin_grading();
  } catch (const CacheError& e) {
    check.cache_errors.push_back(std::string("this grading's count: ") + e.what());
  }
}

void take_kept_results(CheckRun& check) {
  const std::string own = own_digest(check.self);
  const std::vector<StreamCap> caps = stream_caps(check.grading);
  check.keys.clear();
  for (SolutionRun& run : check.grading.runs) {
    check.keys.push_back(run.cannot_run.empty()
                             ? result_key(own, check.cache->cases_digest(), run, *check.builds)
                             : "");
    if (check.options.regrade || check.keys.back().empty()) continue;
    std::string why;
    std::optional<CachedResult> kept = check.cache->result(check.keys.back(), caps, &why);
    if (kept && take_result(check.grading, run, *kept)) continue;
    forget_kept(run);
    if (kept) why = "its verdicts are not those it was saved with";
    if (!why.empty())
      std::fprintf(stderr,
                   "factorcheck: --cache: the kept result of '%s' fails its check (%s); "
                   "it runs again\n",
                   terminal_text(run.solution.id).c_str(), why.c_str());
  }
}

void save_finished(CheckRun& check, std::size_t k) {
  const SolutionRun& run = check.grading.runs[k];
  if (!check.cache || check.keys.size() <= k || check.keys[k].empty() || run.kept) return;
  try {
    check.cache->save_result(check.keys[k], run, summary_for(check.grading, run));
  } catch (const CacheError& e) {
    check.cache_errors.push_back(terminal_text(run.solution.id) + ": " + e.what());
  }
}

void save_build_failures(CheckRun& check) {
  for (std::size_t k = 0; k < check.grading.runs.size(); ++k) {
    if (check.grading.runs[k].compile_error) save_finished(check, k);
  }
}

void mark_kept_results(CheckRun& check) {
  for (std::size_t k = 0; k < check.grading.runs.size(); ++k) {
    const SolutionRun& run = check.grading.runs[k];
    if (!run.kept) continue;
    try {
      check.cache->mark_kept(check.keys[k], run, summary_of(run));
    } catch (const CacheError& e) {
      check.cache_errors.push_back(terminal_text(run.solution.id) + ": " + e.what());
    }
  }
}

bool cache_saved(const CheckRun& check) {
  for (const std::string& error : check.cache_errors)
    std::fprintf(stderr, "factorcheck: not saved: %s\n", error.c_str());
  if (!check.cache_errors.empty())
    std::fprintf(stderr,
                 "factorcheck: --cache: results not saved (%zu); the reports are whole, and the "
                 "next call runs those solutions again\n",
                 check.cache_errors.size());
  return check.cache_errors.empty();
}

}  // namespace factor::check
