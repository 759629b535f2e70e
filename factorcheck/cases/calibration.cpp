// The calibration runs. The input of wordfactor is a list of one 63-bit
// prime, each a walk over the whole table; that of longfactor one
// 100-digit number with a large cofactor, a remainder pass over all its
// digits for every divisor. Both take a few tenths of a second of the
// straightforward method on a current machine.
#include "calibration.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "process_pool.hpp"
#include "straightforward.hpp"

namespace factor::check {
namespace {

constexpr unsigned kMostRuns = 3;  // of each input at once
constexpr double kRunLimit = 60;   // seconds: far beyond a calibration run
constexpr int kWordNumbers = 400;  // 400 walks of 78,498 divisions
// 10^99 + 289 has no divisor below 1,000,000 (see straightforward_steps).
const char* const kLongNumber =
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000289";

std::string calibration_input(Target target) {
  if (target == Target::longfactor) return std::string(kLongNumber) + "\n0\n";
  std::string input;
  for (int i = 0; i < kWordNumbers; ++i) input += "9223372036854775783\n";
  return input + "0\n";
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

Calibration calibrate(Target target, unsigned parallel, const std::string& self) {
  const unsigned runs = std::clamp(parallel, 1u, kMostRuns);
  const std::string input = calibration_input(target);
  std::vector<Job> jobs;
  Job reference;
  reference.argv = {self, "--internal-solve", target_name(target)};
  reference.input = input;
  reference.time_limit_seconds = kRunLimit;
  jobs.push_back(reference);
  for (const std::string& text : {input, std::string("0\n")}) {
    for (unsigned i = 0; i < runs; ++i) {
      Job job;
      job.argv = {self, "--internal-straightforward", target_name(target)};
      job.input = text;
      job.time_limit_seconds = kRunLimit;
      jobs.push_back(job);
    }
  }
  const std::vector<Outcome> outcomes = run_jobs(jobs, parallel, self, {});
  std::vector<double> full, start;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    if (o.status != 0 || o.signal != 0 || o.timed_out || o.exec_error != 0 ||
        (i > 0 && o.out != (i <= runs ? outcomes[0].out : ""))) {
      throw std::runtime_error("the calibration run of the straightforward method failed");
    }
    if (i == 0) continue;
    (i <= runs ? full : start).push_back(o.cpu_seconds);
  }
  Calibration c;
  c.target = target;
  c.start_seconds = median(start);
  c.run_seconds = median(full);
  c.run_steps = straightforward_steps(target, outcomes[0].out);
  // A floor against a clock too coarse to see the run: 0.1 ns a step.
  c.seconds_per_step = std::max(c.run_seconds - c.start_seconds, 0.0) / c.run_steps;
  c.seconds_per_step = std::max(c.seconds_per_step, 1e-10);
  return c;
}

Calibration nominal_calibration(Target target) {
  Calibration c;
  c.target = target;
  c.start_seconds = 5e-3;
  c.seconds_per_step = 3e-9;
  return c;
}

double straightforward_seconds(const Calibration& c, double steps) {
  return c.start_seconds + steps * c.seconds_per_step;
}

std::string describe(const Calibration& c) {
  char text[200];
  if (c.target == Target::wordfactor) {
    std::snprintf(text, sizeof text,
                  "%.1f ns per trial division (%.2f ms for a walk over the whole table), "
                  "start-up %.1f ms",
                  c.seconds_per_step * 1e9, c.seconds_per_step * 78498 * 1e3,
                  c.start_seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text,
                  "%.2f ns per digit step (%.2f s for one 100-digit number), start-up %.1f ms",
                  c.seconds_per_step * 1e9, c.seconds_per_step * 1e8, c.start_seconds * 1e3);
  }
  return text;
}

}  // namespace factor::check
