// The cache's lock: an exclusive flock on DIR/cache.lock, held by one
// grading from its start to its end (the descriptor closed when the
// process ends, however it ends), so that a second grading on the same
// cache is refused instead of mixed into it. The lock file holds the
// holder's process id for the message. flock, not SQLite's POSIX locks,
// which the close of any other descriptor of the database drops.
#pragma once

#include <string>

namespace factor::check {

inline constexpr const char* kCacheLockName = "cache.lock";

class CacheLock {
 public:
  // Takes the lock of the cache folder dir, or throws CacheError: another
  // grading holds it (its process named), or the lock file cannot be made
  // (a link or a folder in its place is refused, not followed).
  explicit CacheLock(const std::string& dir);
  ~CacheLock();
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace factor::check
