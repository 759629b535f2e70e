// The processes below one process, read from /proc on Linux: who they are,
// what each one uses, and ending them all. Elsewhere the walk finds
// nothing, and only what a process group reaches can be ended (see
// docs/factorcheck.md).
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

// One look at one process: who it is (its id and start time, which tell a
// reused id apart), its parent, whether it has ended (a zombie), the CPU
// time it used itself and that of the children it reaped, its resident size.
struct ProcessSample {
  pid_t pid = 0;
  pid_t parent = 0;
  bool zombie = false;
  long long start_ticks = 0;
  long long own_cpu_microseconds = 0;
  long long children_cpu_microseconds = 0;
  std::size_t resident_bytes = 0;
};

// A look at each of processes that is still there, in their order.
std::vector<ProcessSample> sample_processes(const std::vector<pid_t>& processes);

// The whole of a small file (of /proc), or "" when it cannot be read.
std::string read_small_file(const std::string& path);

// Ends a child that leads its own process group, and the group with it
// (SIGKILL to both: the child, not yet reaped, keeps the group's id from
// being reused), then reaps the child. Returns its wait status.
int kill_and_reap(pid_t leader);

// Ends every descendant of this process with SIGKILL and reaps them all,
// until none is left: a descendant whose parent dies comes back to this
// process (a subreaper) and is ended in the next round. Returns the status of
// `watched` when it is reaped here, in *watched_status.
void end_all_descendants(pid_t watched = -1, int* watched_status = nullptr);

}  // namespace factor::check
