// close_range(2) by its system call number (Linux 5.9 and later), so that
// an older C library needs no wrapper; ENOSYS and other systems take the
// loop up to the open-file limit.
#include "descriptors.hpp"

#include <unistd.h>

#include <algorithm>

#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace factor::check {
namespace {

// Closes [low, high], true when the kernel did it in one call.
bool close_span(unsigned low, unsigned high) {
#if defined(__linux__) && defined(SYS_close_range)
  return syscall(SYS_close_range, low, high, 0) == 0;
#else
  (void)low;
  (void)high;
  return false;
#endif
}

}  // namespace

void close_descriptors_from(int first, int keep) {
  const bool around = keep >= first;
  if (around ? (keep == first ||
                close_span(static_cast<unsigned>(first), static_cast<unsigned>(keep) - 1)) &&
                   close_span(static_cast<unsigned>(keep) + 1, ~0U)
             : close_span(static_cast<unsigned>(first), ~0U))
    return;
  close_each_descriptor_from(first, keep);
}

void close_each_descriptor_from(int first, int keep) {
  const int max_fd = static_cast<int>(std::min<long>(sysconf(_SC_OPEN_MAX), 1L << 20));
  for (int fd = first; fd < max_fd; ++fd) {
    if (fd != keep) close(fd);
  }
}

}  // namespace factor::check
