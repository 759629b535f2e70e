// The memory that a run's processes hold, read from /proc on Linux: their
// proportional set sizes (each shared page split among its sharers, so
// counted once), and the files of memory (memfd, /dev/shm, System V
// segments) that they keep open or mapped, each file once. Elsewhere both
// find nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "process_tree.hpp"

namespace factor::check {

// The sum of the processes' proportional set sizes (Pss of
// /proc/PID/smaps_rollup); a process whose figure cannot be read counts
// with its resident size.
std::size_t proportional_bytes(const std::vector<ProcessSample>& processes);

// The bytes of the distinct memory files (by device and inode) that the
// processes hold through a descriptor (/proc/PID/fd) or a mapping
// (/proc/PID/maps): their allocated blocks, or for a mapped one whose file
// cannot be reached, the length of its largest mapping.
std::size_t memory_file_bytes(const std::vector<ProcessSample>& processes);

}  // namespace factor::check
