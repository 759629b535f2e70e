// The check as a pipeline of steps: the solutions, the result files, the
// cases (from a seed or a written set), the reference's runs and the
// answers they allow, the time limits, then either the written set or the
// solutions' runs, their verdicts and the reports.
#pragma once

#include <stdexcept>
#include <string>

#include "options.hpp"

namespace factor::check {

// A failure that ends the check before its verdicts (status 2): its message.
// The rooms below throw std::runtime_error, and the run library its
// PoolError; check_main turns each into the one message, in one place.
struct SetupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The exit statuses of a check: every case of every solution passed; some
// failed; the check could not be made (or, with --cache, not every result
// could be saved, after the reports were written).
inline constexpr int kAllPassed = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kSetupError = 2;

// The check that o asks for, with self the path of this program: the exit
// status, kAllPassed or kSomeFailed, or kSetupError after the reports. Throws
// SetupError (or std::runtime_error, PoolError from below).
int run_check(const Options& options, const std::string& self);

}  // namespace factor::check
