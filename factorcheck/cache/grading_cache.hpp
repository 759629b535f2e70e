// The grading cache (--cache DIR): what a grading depends on and what it
// found, in one SQLite database (cache_schema.hpp), so that a later call
// runs only new or changed submissions, on the same cases under the same
// limits, and an interrupted one goes on where it stopped.
//   - DIR is locked for the whole grading (cache_lock.hpp): a second
//     grading on it is refused.
//   - Every write is one transaction: the cases with their answers and
//     limits once, then each submission's results as soon as it is done.
//   - What is read back is checked: the cases against their digest (a
//     mismatch refuses the cache), a result's rows against theirs and
//     their ranges (a result that fails is not trusted: it runs again).
//   - A folder of the format before (DIR/settings, DIR/cases/,
//     DIR/timings.tsv) is imported once: its seed, cases and limits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cache_lock.hpp"
#include "grading.hpp"
#include "sqlite_db.hpp"

namespace factor::check {

// A submission's results as the cache keeps them.
struct CachedResult {
  std::vector<Outcome> outcomes;      // per case; empty for a compile error
  std::vector<std::string> verdicts;  // per case, verdict_id of each when it was judged
  bool compile_error = false;
  std::string build_messages;  // its warnings, or the failed build's messages
};

// What the cache may hold of each case's streams: more is not trusted.
struct StreamCap {
  std::size_t out = 0, err = 0;
};

class GradingCache {
 public:
  // Locks and opens the cache folder dir (made when missing) for a grading
  // of settings (a text of the options that change the cases or the
  // verdicts), with seed when one was given. Throws CacheError when it is
  // in use, was made with other settings or another seed, or is not a cache.
  GradingCache(const std::string& dir, const std::string& settings, std::optional<unsigned> seed);

  const std::string& path() const { return db_.path(); }
  bool has_cases() const { return seed_.has_value(); }
  // The cache's random identity, made with it.
  const std::string& identity() const { return identity_; }
  unsigned seed() const { return seed_.value_or(0); }
  // A line for the user when this call imported a folder of the format
  // before; empty otherwise.
  const std::string& imported() const { return imported_; }

  // The cases, the reference's outcomes, the limits and the calibration
  // into grading (its accepted answers found again). Throws CacheError when
  // they fail their digest or their ranges.
  void load_cases(Grading& grading);
  // Saves them (one transaction) and counts this grading.
  void save_cases(const Grading& grading);
  // Counts one more grading that uses the saved cases.
  void begin_grading();

  // The digest of the grading's cases (see digest_of_cases); every result key
  // includes it. Set by load_cases and save_cases.
  const std::string& cases_digest() const { return cases_digest_; }

  // The result kept under key for the grading's cases, or nothing: none
  // kept, or one that fails its checks (why, in why_not, when given).
  std::optional<CachedResult> result(const std::string& key, const std::vector<StreamCap>& caps,
                                     std::string* why_not = nullptr);
  // Saves run's results under key (one transaction), its summary as its
  // verdict and points; marks a kept one as listed by this grading.
  void save_result(const std::string& key, const SolutionRun& run, const SolutionSummary& summary);
  void mark_kept(const std::string& key, const SolutionRun& run, const SolutionSummary& summary);

 private:
  void import_folder(const std::string& dir, const std::string& settings);
  void write_cases(const Grading& grading, const std::string& digest);

  CacheLock lock_;
  Database db_;
  std::string settings_;  // the cache's, which equal the grading's
  std::optional<unsigned> seed_;
  std::int64_t grading_number_ = 0;
  std::string cases_digest_;
  std::string identity_;
  std::string imported_;
};

// The digest of what a grading's verdicts rest on: the settings, the seed,
// the calibration, and each case with the reference's answer and its limits.
std::string digest_of_cases(const std::string& settings, const Grading& grading);

}  // namespace factor::check
