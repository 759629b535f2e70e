// What every step of a check uses: the processors, the names of the
// cases, and the runs of many jobs with a progress line.
#include "check_run.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "progress.hpp"

namespace factor::check {

// The processors this process may run on (its affinity, as taskset or a
// container sets it, where the system tells), at least 1.
unsigned processors_available() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// The names of the cases, once per solution run on them.
std::vector<std::string> case_names(const std::vector<CheckCase>& cases, std::size_t solutions) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < solutions; ++k) {
    for (const CheckCase& c : cases)
      names.push_back(solutions > 1 ? c.name + " (" + std::to_string(k + 1) + ")" : c.name);
  }
  return names;
}

// Every job, with the progress line over names.
std::vector<Outcome> run_all(const CheckRun& check, const std::vector<Job>& work, const char* what,
                             std::vector<std::string> names, const OnEnded& on_ended) {
  Progress progress(what, std::move(names));
  return run_jobs(work, check.jobs, check.self,
                  [&](std::size_t done, std::size_t job, std::vector<Outcome>& outcomes) {
                    progress.update(done, job);
                    if (on_ended) on_ended(job, outcomes);
                  });
}

}  // namespace factor::check
