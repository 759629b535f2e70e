// The budget of the streams' copies and the writing of one copy.
#include "stream_copy.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace factor::check {

Reservation reserve(CopyBudget& budget, std::size_t bytes) {
  if (budget.stopped) return Reservation::refused;
  const std::size_t taken = budget.used + budget.reserved;
  if (taken <= budget.limit && bytes <= budget.limit - taken) {
    budget.reserved += bytes;
    return Reservation::granted;
  }
  // What is reserved settles to at most itself: with nothing reserved the
  // run cannot fit whatever happens later.
  if (budget.reserved > 0) return Reservation::wait;
  budget.stopped = true;
  return Reservation::refused;
}

void settle(CopyBudget& budget, std::size_t reserved, std::size_t written) {
  budget.reserved -= std::min(reserved, budget.reserved);
  budget.used += std::min(written, reserved);
}

int open_subfolder(int folder, const std::string& name) {
  return openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool open_copy(const StreamCopy& copy, CopyFile& file) {
  if (copy.name.empty() || copy.name.find('/') != std::string::npos ||
      copy.subfolder.find('/') != std::string::npos) {
    file.error = EINVAL;
    return false;
  }
  const int folder =
      copy.subfolder.empty() ? copy.folder : open_subfolder(copy.folder, copy.subfolder);
  if (folder < 0) {
    file.error = errno;
    return false;
  }
  file.fd =
      openat(folder, copy.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file.fd < 0) file.error = errno;
  if (folder != copy.folder) close(folder);
  return file.fd >= 0;
}

void write_copy(CopyFile& file, const char* data, std::size_t size, std::size_t& room) {
  std::size_t left = std::min(size, room);
  // Invariant: data[0, left) is still to be written, and room counts it.
  while (file.fd >= 0 && left > 0) {
    const ssize_t n = write(file.fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file.error = n < 0 ? errno : EIO;
      close_copy(file);
      return;
    }
    const auto done = static_cast<std::size_t>(n);
    data += done;
    left -= done;
    room -= done;
    file.written += done;
  }
}

void close_copy(CopyFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
}

}  // namespace factor::check
