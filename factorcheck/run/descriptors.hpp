// Closing every descriptor of a process from one on, as a child does before
// it executes a run, so that no other run's pipe stays open in it: by
// close_range where the kernel has it (one call, whatever the limit on open
// files), else by the list in /proc/self/fd (the open ones only), else one
// close per possible descriptor up to that limit.
#pragma once

namespace factor::check {

// Closes every descriptor from first on but keep (-1: none). Safe after
// fork: no allocation, no lock.
void close_descriptors_from(int first, int keep = -1);

// Its twins, which it falls back on in this order, each tested on its own:
// the open descriptors listed in /proc/self/fd (false where it cannot be
// read), and one close per descriptor up to the limit on open files.
bool close_listed_descriptors_from(int first, int keep = -1);
void close_each_descriptor_from(int first, int keep = -1);

}  // namespace factor::check
