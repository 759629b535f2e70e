// A preloaded library that fixes the nanoseconds of the real-time clock to
// the value of FIXED_CLOCK_NSEC, as tools that fake the time do: a program
// seeded from clock_gettime then repeats its instance.
#include <time.h>

#include <cstdlib>

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  (void)clock;
  const char* value = std::getenv("FIXED_CLOCK_NSEC");
  now->tv_sec = 1700000000;
  now->tv_nsec = value != nullptr ? std::atol(value) : 0;
  return 0;
}
