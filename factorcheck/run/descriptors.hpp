// Closing every descriptor of a process from one on, as a child does before
// it executes a run, so that no other run's pipe stays open in it: by
// close_range where the kernel has it (one call, whatever the limit on open
// files), else one close per possible descriptor up to that limit.
#pragma once

namespace factor::check {

// Closes every descriptor from first on but keep (-1: none). Safe after
// fork: no allocation, no lock.
void close_descriptors_from(int first, int keep = -1);

// Its portable twin, which it falls back on: one close per descriptor up to
// the limit on open files.
void close_each_descriptor_from(int first, int keep = -1);

}  // namespace factor::check
