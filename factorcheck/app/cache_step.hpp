// The steps of a grading with --cache: the cache opened and locked, each
// solution's result key and kept result taken before any build, each
// result saved the moment it is final (so that an interrupted grading goes
// on where it stopped), the kept ones marked as listed by this grading.
#pragma once

#include <cstddef>
#include <string>

#include "check_run.hpp"
#include "options.hpp"

namespace factor::check {

// The options of a cache: those that change the cases or the verdicts
// (not the weights, which only count them), after the program.
std::string cache_settings(const Options& options);

// Step: the cache of --cache, locked for the whole grading; a line when
// it imported a folder of the format before.
void open_grading_cache(CheckRun& check);

// Step, with the cases from the cache: this grading counted in it (on a
// full disk, noted as not saved: the grading goes on).
void begin_cached_grading(CheckRun& check);

// Step: each solution's key, and the result the cache keeps under it
// judged again (not with --regrade). A kept result that fails its checks,
// or whose verdicts differ from those saved with it, is not trusted: the
// solution runs again, and a line says so.
void take_kept_results(CheckRun& check);

// Bytes of a run's streams that the comparison keeps beyond twice the
// reference's (more is only counted), and so the most a cache may hold.
inline constexpr std::size_t kKeptOutput = 64 << 10;
inline constexpr std::size_t kKeptError = 4 << 10;

// What a run on the case whose reference's outcome is answer keeps of each
// stream (of the error stream, its start and its last kKeptError / 2
// bytes): the runs' limits and the cache's bound on what it trusts.
inline StreamCap kept_streams(const Outcome& answer) {
  return {2 * answer.out.size() + kKeptOutput, 2 * answer.err.size() + kKeptError};
}

// Saves solution k's result (run, its verdicts final) under its key, when
// it has one and the result is the solution's (it ran on every case, or its
// build failed). A failure to save is noted in check.cache_errors.
void save_finished(CheckRun& check, std::size_t k);

// Step, after the builds: the results of the submissions whose build failed.
void save_build_failures(CheckRun& check);

// Step, once summarized: the kept results marked as this grading's, their
// verdicts and points as this grading's weights give them.
void mark_kept_results(CheckRun& check);

// Whether every result was saved; if not, the errors on standard error.
bool cache_saved(const CheckRun& check);

}  // namespace factor::check
