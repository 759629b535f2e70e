// The ledger's one step per look: new processes and growth of the known
// ones into the own time; each gone process's last figures credited to its
// reaper (its last parent when that is still there, else the watcher, to
// which orphans go); each reaper's growth beyond its credit counted as
// unexplained; credit left over kept for one more look only (a reaper's
// figure and its child's disappearance are not read at one instant).
#include "cpu_ledger.hpp"

#include <algorithm>

namespace factor::check {

long long CpuLedger::update(const std::vector<ProcessSample>& live, pid_t watcher,
                            long long reaped_here, bool final) {
  std::unordered_map<pid_t, Seen> next;
  next.reserve(live.size());
  for (const ProcessSample& s : live) {
    next[s.pid] = {s.start_ticks, s.parent, s.own_cpu_microseconds, s.children_cpu_microseconds};
  }
  std::unordered_map<pid_t, long long> credit;  // of this look, by reaper
  for (const auto& [pid, old] : seen_) {
    const auto now = next.find(pid);
    if (now != next.end() && now->second.start_ticks == old.start_ticks) continue;
    const bool parent_here = !final && next.count(old.parent) != 0;
    credit[parent_here ? old.parent : watcher] += old.own + old.children;
  }
  std::unordered_map<pid_t, long long> carried;
  // A reaper's figure grew by grown: the credit of the last look meets it
  // first, then this look's; the rest is unexplained, and of this look's
  // credit what is left waits one more look.
  const auto settle = [&](pid_t reaper, long long grown) {
    const auto old = credit_.find(reaper);
    const long long old_credit = old != credit_.end() ? old->second : 0;
    const long long fresh = credit[reaper];
    const long long rest = std::max(0LL, grown - old_credit);
    unexplained_ += std::max(0LL, rest - fresh);
    if (fresh > rest) carried[reaper] = fresh - rest;
  };
  for (const auto& [pid, s] : next) {
    const auto old = seen_.find(pid);
    if (old == seen_.end() || old->second.start_ticks != s.start_ticks) {
      own_ += s.own;
      unexplained_ += s.children;  // reaped before the first look at it
      continue;
    }
    own_ += std::max(0LL, s.own - old->second.own);
    settle(pid, s.children - old->second.children);
  }
  settle(watcher, reaped_here - reaped_here_);
  reaped_here_ = reaped_here;
  credit_ = std::move(carried);
  seen_ = std::move(next);
  return total();
}

}  // namespace factor::check
