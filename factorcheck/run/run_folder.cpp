// The depth-first walk over a folder tree with one folder open at a time:
// each folder is listed once through fdopendir (its files handed to the
// visitor, its subfolders' names kept), the walk goes down by openat with
// O_NOFOLLOW and back up by "..", which must be the folder (device and
// inode) it came down from, so that memory grows with the entries, never a
// path or the number of open descriptors with the depth.
#include "run_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace factor::check {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

using FileVisit = std::function<bool(int folder_fd, const char* name, const struct stat&)>;

struct Frame {
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<std::string> folders;  // subfolders not yet walked
};

// The walk's three steps: visit each entry that is not a folder (false
// stops the walk); enter and leave a folder below the top before it is
// opened and once it has been walked (parent_fd open at its parent).
struct Visitor {
  FileVisit visit;
  std::function<void(int parent_fd, const char* name)> enter;
  std::function<void(int parent_fd, const char* name)> leave;
};

bool same_folder(int fd, const Frame& frame) {
  struct stat st {};
  return fstat(fd, &st) == 0 && st.st_dev == frame.device && st.st_ino == frame.inode;
}

// Lists the folder open at fd into frame, visiting its files and keeping
// its folders' names. Returns false when the visitor stopped the walk.
bool list_folder(int fd, Frame& frame, const FileVisit& visit) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  frame.device = st.st_dev;
  frame.inode = st.st_ino;
  const int listing_fd = dup(fd);
  DIR* listing = listing_fd < 0 ? nullptr : fdopendir(listing_fd);
  if (listing == nullptr) {
    if (listing_fd >= 0) close(listing_fd);
    return true;  // an unreadable folder: nothing below it is reached
  }
  bool go_on = true;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) {
      frame.folders.push_back(name);
    } else if (!visit(fd, name.c_str(), st)) {
      go_on = false;
      break;
    }
  }
  closedir(listing);
  return go_on;
}

// Walks the tree at path with v. Returns false when it was cut short.
bool walk(const std::string& path, const Visitor& v) {
  int fd = open(path.c_str(), kFolderFlags);
  if (fd < 0) return false;
  // Invariant: frames[i] is the folder i levels below path on the walk's
  // way, names[i] the name of frames[i + 1] in it, fd is open at
  // frames.back(), and every folder left of the way is done.
  std::vector<Frame> frames(1);
  std::vector<std::string> names;
  bool whole = list_folder(fd, frames.back(), v.visit);
  while (whole) {
    Frame& here = frames.back();
    if (!here.folders.empty()) {
      const std::string name = here.folders.back();
      here.folders.pop_back();
      v.enter(fd, name.c_str());
      const int down = openat(fd, name.c_str(), kFolderFlags);
      if (down < 0) continue;  // gone, or replaced by a file or a link
      close(fd);
      fd = down;
      names.push_back(name);
      frames.emplace_back();
      whole = list_folder(fd, frames.back(), v.visit);
      continue;
    }
    if (names.empty()) break;
    const int up = openat(fd, "..", kFolderFlags);
    close(fd);
    fd = up;
    frames.pop_back();
    if (fd < 0 || !same_folder(fd, frames.back())) {
      whole = false;  // moved while walked
      break;
    }
    v.leave(fd, names.back().c_str());
    names.pop_back();
  }
  if (fd >= 0) close(fd);
  return whole;
}

}  // namespace

std::string temporary_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::string make_process_folder(const std::string& prefix) {
  std::string name = temporary_root() + "/" + prefix + "-" + std::to_string(getpid()) + "-XXXXXX";
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a folder in " + temporary_root() + ": " +
                             std::strerror(errno));
  return name;
}

void remove_stale_folders(const std::string& prefix) {
  const std::string root = temporary_root();
  DIR* listing = opendir(root.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> stale;
  const std::string start = prefix + "-";
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(start, 0) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + start.size(), &end, 10);
    if (pid <= 0 || *end != '-' || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
  }
  closedir(listing);
  for (const std::string& name : stale) {
    std::string path = root;
    remove_tree(path.append("/").append(name));
  }
}

std::string run_folder_name() {
  static unsigned long long count = 0;
  static const unsigned long long salt = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
           static_cast<unsigned long long>(now.tv_sec);
  }();
  const unsigned long long n = ++count;
  char name[96];
  std::snprintf(name, sizeof name, "/factorcheck-run-%ld-%llu-%016llx", static_cast<long>(getpid()),
                n, salt ^ (n * 0xBF58476D1CE4E5B9ull));
  return temporary_root() + name;
}

std::size_t folder_bytes(const std::string& path, std::size_t stop_after) {
  std::size_t bytes = 0;
  const Visitor count = {[&](int, const char*, const struct stat& st) {
                           if (S_ISREG(st.st_mode))
                             bytes += static_cast<std::size_t>(st.st_blocks) * 512;
                           return bytes <= stop_after;
                         },
                         [](int, const char*) {}, [](int, const char*) {}};
  walk(path, count);
  return bytes;
}

bool remove_tree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  chmod(path.c_str(), S_IRWXU);
  const Visitor remove = {[](int fd, const char* name, const struct stat&) {
                            unlinkat(fd, name, 0);  // a file or a link, never followed
                            return true;
                          },
                          // Whatever mode the run gave it (an entry that lstat saw as a folder).
                          [](int fd, const char* name) { fchmodat(fd, name, S_IRWXU, 0); },
                          [](int fd, const char* name) { unlinkat(fd, name, AT_REMOVEDIR); }};
  walk(path, remove);
  rmdir(path.c_str());
  return lstat(path.c_str(), &st) != 0;
}

}  // namespace factor::check
