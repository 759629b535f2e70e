// The CPU time of a run, counted from looks at its processes: each one's own
// time as last seen, kept when it disappears, and of the time that the
// kernel adds to a reaper's figure of reaped children only what no process
// seen explains (children that lived less than one look). So a process that
// nobody waits for (SIGCHLD ignored) counts as far as it was seen, and a
// waited-for one counts once, not once itself and again in its reaper.
#pragma once

#include <sys/types.h>

#include <unordered_map>
#include <vector>

#include "process_tree.hpp"

namespace factor::check {

class CpuLedger {
 public:
  // One look: live holds every process of the run that is there now
  // (zombies too), watcher is the run's reaper of last resort (the helper, a
  // subreaper) and reaped_here the CPU time of the children it reaped itself
  // (RUSAGE_CHILDREN). final: the run is over and every process that
  // disappeared was reaped through the watcher. Returns the run's CPU time
  // so far, in microseconds.
  long long update(const std::vector<ProcessSample>& live, pid_t watcher, long long reaped_here,
                   bool final = false);

  long long total() const { return own_ + unexplained_; }

 private:
  struct Seen {
    long long start_ticks = 0;
    pid_t parent = 0;
    long long own = 0;       // microseconds, as last seen
    long long children = 0;  // of its reaped children, as last seen
  };
  // The processes of the last look, by id.
  std::unordered_map<pid_t, Seen> seen_;
  // Time of gone processes not yet found in their reaper's figure, by
  // reaper: the reaper's figure may lag one look behind.
  std::unordered_map<pid_t, long long> credit_;
  long long own_ = 0;          // every process's own time, as last seen
  long long unexplained_ = 0;  // reaped children's time that no process seen explains
  long long reaped_here_ = 0;  // the watcher's figure at the last look
};

}  // namespace factor::check
