// Time limits from the straightforward method's speed on this machine: a
// short timed run of it before the cases (nothing is kept between checks)
// gives its start-up and its CPU time per step, and from them its time on
// every case, of which a run may take a stated multiple.
#pragma once

#include <string>

#include "target.hpp"

namespace factor::check {

struct Calibration {
  Target target = Target::wordfactor;
  double start_seconds = 0;     // CPU time on the terminator alone
  double seconds_per_step = 0;  // CPU time per trial division or digit step
  double run_seconds = 0;       // of the calibration input
  double run_steps = 0;         // its steps
};

// Times the straightforward method (this program with
// --internal-straightforward) on a fixed input of a few tenths of a second
// and on the terminator alone, a few runs of each at once when parallel
// allows (so that they meet a load like the cases'), and takes the medians.
// Throws std::runtime_error when a run fails.
Calibration calibrate(Target target, unsigned parallel, const std::string& self);

// The time limits of a run: --multiple times the straightforward method's
// CPU time on its case, at least --timeout; and a wall-time limit beyond
// that, against a run that waits rather than computes.
inline constexpr double kDefaultMultiple = 3;
inline constexpr double kDefaultLeastCpuLimit = 2;  // seconds
inline constexpr double kWallFactor = 3;
inline constexpr double kWallExtraSeconds = 2;
constexpr double wall_limit_for(double cpu_limit) {
  return kWallFactor * cpu_limit + kWallExtraSeconds;
}
// The largest time limit of a run that the options take, in seconds, so that
// no deadline overflows.
inline constexpr unsigned kMaxTimeLimit = 86400;

// The times of one case: the straightforward method's CPU time, and the
// limits of a run.
struct CaseTiming {
  double straightforward_seconds = 0;
  double cpu_limit = 0;
  double wall_limit = 0;
};

// Fixed figures of a current machine instead of a timing run, for limits
// that must not vary from one run to the next (the manifest of a written
// test set): 3 ns per step, 5 ms to start.
Calibration nominal_calibration(Target target);

// The straightforward method's CPU time for a case of the given steps.
double straightforward_seconds(const Calibration& c, double steps);

// The calibration in a line for the report: "2.9 ns per digit step (0.29 s
// for one 100-digit number), start-up 1.2 ms".
std::string describe(const Calibration& c);

}  // namespace factor::check
