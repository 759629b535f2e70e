// The seed of a run that was given none: the nanoseconds of the real-time
// clock, read by clock_gettime rather than timespec_get (the same
// nanoseconds, and the call that tools which fix the clock, to repeat an
// instance, intercept).
#pragma once

#include <time.h>  // clock_gettime and CLOCK_REALTIME (POSIX)

namespace factor {

inline unsigned clock_seed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<unsigned>(now.tv_nsec);
}

}  // namespace factor
