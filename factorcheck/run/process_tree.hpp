// The processes below one process, read from /proc on Linux: who they are,
// how much resident memory and CPU time they hold together, and ending them
// all. Elsewhere the walk finds nothing, and only what a process group
// reaches can be ended (see docs/design.md).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace factor::check {

// The live descendants of root (not root itself), parents before their
// children. Reads each task's children list, or when the kernel has none,
// the parent of every process in /proc.
std::vector<pid_t> descendants_of(pid_t root);

// The direct children of this process (all its threads').
std::vector<pid_t> own_children();

// Resident memory and CPU time of a set of processes, summed: the CPU time
// counts each one's own and its reaped children's.
struct TreeUsage {
  std::size_t resident_bytes = 0;
  long long cpu_microseconds = 0;
};
TreeUsage usage_of(const std::vector<pid_t>& processes);

// Ends every descendant of this process with SIGKILL and reaps them all,
// until none is left: a descendant whose parent dies comes back to this
// process (a subreaper) and is ended in the next round. Returns the status of
// `watched` when it is reaped here, in *watched_status.
void end_all_descendants(pid_t watched = -1, int* watched_status = nullptr);

// Removes path and everything below it, whatever the modes that a run gave
// its folders, without following symbolic links. Returns whether it is gone.
bool remove_tree(const std::string& path);

}  // namespace factor::check
