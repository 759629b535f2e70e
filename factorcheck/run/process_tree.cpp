// The walk over /proc: each task's children list (one small read per
// process of the tree), else every process's parent field.
#include "process_tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace factor::check {
namespace {

// The whole of a small /proc file, or "" when it cannot be read.
std::string read_small_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// The numeric entries of a /proc folder.
std::vector<pid_t> numeric_entries(const std::string& path) {
  std::vector<pid_t> ids;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return ids;
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0') ids.push_back(static_cast<pid_t>(id));
  }
  closedir(dir);
  return ids;
}

// The fields of /proc/PID/stat after the command name (which may hold
// spaces and parentheses): fields[0] is the state, fields[1] the parent.
std::vector<long long> stat_fields(pid_t pid) {
  const std::string text = read_small_file("/proc/" + std::to_string(pid) + "/stat");
  std::vector<long long> fields;
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 4 > text.size()) return fields;
  fields.push_back(text[close + 2]);  // the state letter
  const char* p = text.c_str() + close + 3;
  while (*p != '\0') {
    char* end = nullptr;
    fields.push_back(std::strtoll(p, &end, 10));
    if (end == p) break;
    p = end;
  }
  return fields;
}

bool have_children_lists() {
  static const bool have =
      access(("/proc/self/task/" + std::to_string(getpid()) + "/children").c_str(), R_OK) == 0;
  return have;
}

// The children of pid from its tasks' children lists.
void children_from_lists(pid_t pid, std::vector<pid_t>& into) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/";
  for (const pid_t tid : numeric_entries(task)) {
    const std::string text = read_small_file(task + std::to_string(tid) + "/children");
    const char* p = text.c_str();
    for (;;) {
      char* end = nullptr;
      const long child = std::strtol(p, &end, 10);
      if (end == p) break;
      into.push_back(static_cast<pid_t>(child));
      p = end;
    }
  }
}

}  // namespace

std::vector<pid_t> descendants_of(pid_t root) {
  std::vector<pid_t> found;
#ifdef __linux__
  if (have_children_lists()) {
    children_from_lists(root, found);
    // Invariant: found[0, i) have had their children appended.
    for (std::size_t i = 0; i < found.size(); ++i) children_from_lists(found[i], found);
    return found;
  }
  std::vector<std::pair<pid_t, pid_t>> parent_of;  // (process, parent)
  for (const pid_t pid : numeric_entries("/proc")) {
    const std::vector<long long> f = stat_fields(pid);
    if (f.size() > 1) parent_of.emplace_back(pid, static_cast<pid_t>(f[1]));
  }
  std::vector<pid_t> frontier = {root};
  while (!frontier.empty()) {
    std::vector<pid_t> next;
    for (const auto& [pid, parent] : parent_of) {
      for (const pid_t p : frontier) {
        if (parent == p) next.push_back(pid);
      }
    }
    found.insert(found.end(), next.begin(), next.end());
    frontier = std::move(next);
  }
#else
  (void)root;
#endif
  return found;
}

std::vector<pid_t> own_children() {
  std::vector<pid_t> found;
#ifdef __linux__
  if (have_children_lists()) children_from_lists(getpid(), found);
#endif
  return found;
}

TreeUsage usage_of(const std::vector<pid_t>& processes) {
  TreeUsage usage;
#ifdef __linux__
  static const long page = sysconf(_SC_PAGESIZE);
  static const long ticks = sysconf(_SC_CLK_TCK);
  for (const pid_t pid : processes) {
    const std::string statm = read_small_file("/proc/" + std::to_string(pid) + "/statm");
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(statm.c_str(), "%llu %llu", &size, &resident) == 2) {
      usage.resident_bytes += static_cast<std::size_t>(resident) * static_cast<std::size_t>(page);
    }
    // utime, stime, cutime, cstime are fields 14 to 17 of stat: here 11 to 14.
    const std::vector<long long> f = stat_fields(pid);
    if (f.size() > 14 && ticks > 0) {
      usage.cpu_microseconds += (f[11] + f[12] + f[13] + f[14]) * 1000000 / ticks;
    }
  }
#else
  (void)processes;
#endif
  return usage;
}

void end_all_descendants(pid_t watched, int* watched_status) {
  if (watched > 0) kill(-watched, SIGKILL);  // its group, where the walk finds nothing
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    for (const pid_t pid : descendants_of(getpid())) kill(pid, SIGKILL);
    for (;;) {
      int status = 0;
      const pid_t pid = waitpid(-1, &status, WNOHANG);
      if (pid < 0 && errno == EINTR) continue;
      if (pid < 0) return;  // no child left
      if (pid == 0) break;
      if (pid == watched && watched_status != nullptr) *watched_status = status;
    }
    // A process that is not dead yet, or not this process's child yet.
    if (std::chrono::steady_clock::now() > give_up) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool remove_tree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  // Invariant: folders[0, i) have been emptied of all but their folders,
  // which follow them in folders.
  std::vector<std::string> folders = {path};
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string folder = folders[i];
    chmod(folder.c_str(), S_IRWXU);  // whatever mode the run gave it
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) continue;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string child = folder;
      child += '/';
      child += name;
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        folders.push_back(child);
      } else {
        unlink(child.c_str());  // a file or a link, never followed
      }
    }
    closedir(listing);
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
  return lstat(path.c_str(), &st) != 0;
}

}  // namespace factor::check
