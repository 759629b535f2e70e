// close_range(2) by its system call number (Linux 5.9 and later), so that
// an older C library needs no wrapper; on ENOSYS the entries of
// /proc/self/fd read by getdents64 into a buffer on the stack (no
// allocation after fork); elsewhere the loop up to the open-file limit.
#include "descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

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

// The descriptor that an entry of /proc/self/fd names, or -1 ("." and "..").
int named_descriptor(const char* name) {
  int fd = 0;
  if (*name == '\0') return -1;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return -1;
    fd = fd * 10 + (*name - '0');
  }
  return fd;
}

}  // namespace

void close_descriptors_from(int first, int keep) {
  const bool around = keep >= first;
  if (around ? (keep == first ||
                close_span(static_cast<unsigned>(first), static_cast<unsigned>(keep) - 1)) &&
                   close_span(static_cast<unsigned>(keep) + 1, ~0U)
             : close_span(static_cast<unsigned>(first), ~0U))
    return;
  if (!close_listed_descriptors_from(first, keep)) close_each_descriptor_from(first, keep);
}

bool close_listed_descriptors_from(int first, int keep) {
#if defined(__linux__) && defined(SYS_getdents64)
  const int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  // getdents64's records: inode, offset, length, type, then the name.
  struct Entry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  alignas(Entry) char buffer[4096];
  long got = 0;
  // Invariant: every descriptor listed before this read, from first on but
  // keep and dir, is closed.
  while ((got = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
      const int fd = named_descriptor(entry->name);
      if (fd >= first && fd != keep && fd != dir) close(fd);
      at += entry->length;
    }
  }
  close(dir);
  return got == 0;
#else
  (void)first;
  (void)keep;
  return false;
#endif
}

void close_each_descriptor_from(int first, int keep) {
  const int max_fd = static_cast<int>(std::min<long>(sysconf(_SC_OPEN_MAX), 1L << 20));
  for (int fd = first; fd < max_fd; ++fd) {
    if (fd != keep) close(fd);
  }
}

}  // namespace factor::check
