// flock(LOCK_EX | LOCK_NB) on a file opened without following links; the
// holder's process id written in it once held.
#include "cache_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sqlite_db.hpp"

namespace factor::check {

// Opens the lock file, asks for the exclusive flock without waiting and, once it is held, replaces
// the file's text with this process's id. A refused caller reads that text only to name the holder
// in its message. The destructor closes the descriptor, which gives the lock up.
CacheLock::CacheLock(const std::string& dir) {
  const std::string path = dir + "/" + kCacheLockName;
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) {
    const int error = errno;
    throw CacheError("cannot open the lock '" + path +
                     "': " + (error == ELOOP ? "it is a symbolic link" : std::strerror(error)));
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    char holder[32] = {};
    const ssize_t got = pread(fd_, holder, sizeof holder - 1, 0);
    std::string who = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : "";
    while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) who.pop_back();
    // Closed by hand, since the destructor does not run for an object whose constructor throws.
    close(fd_);
    fd_ = -1;
    throw CacheError("'" + dir + "' is in use by another grading" +
                     (who.empty() ? std::string() : " (process " + who + ")") +
                     "; wait for it to end, or give another --cache folder");
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  // Written only under the lock, so a refused grading cannot wipe the holder's id. A failed write
  // is ignored: the id serves the message, not the locking.
  if (ftruncate(fd_, 0) == 0) (void)!pwrite(fd_, pid.data(), pid.size(), 0);
}

CacheLock::~CacheLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace factor::check
