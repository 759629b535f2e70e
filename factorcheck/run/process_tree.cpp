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
namespace {}  // namespace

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

namespace {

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

std::vector<ProcessSample> sample_processes(const std::vector<pid_t>& processes) {
  std::vector<ProcessSample> samples;
#ifdef __linux__
  static const long page = sysconf(_SC_PAGESIZE);
  static const long ticks = sysconf(_SC_CLK_TCK);
  samples.reserve(processes.size());
  for (const pid_t pid : processes) {
    // state, ppid, ..., utime, stime, cutime, cstime are fields 3, 4 and 14
    // to 17 of stat, starttime field 22: here 0, 1, 11 to 14 and 19.
    const std::vector<long long> f = stat_fields(pid);
    if (f.size() < 20 || ticks <= 0) continue;  // gone meanwhile
    ProcessSample s;
    s.pid = pid;
    s.parent = static_cast<pid_t>(f[1]);
    s.zombie = f[0] == 'Z' || f[0] == 'X';
    s.start_ticks = f[19];
    s.own_cpu_microseconds = (f[11] + f[12]) * 1000000 / ticks;
    s.children_cpu_microseconds = (f[13] + f[14]) * 1000000 / ticks;
    const std::string statm = read_small_file("/proc/" + std::to_string(pid) + "/statm");
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(statm.c_str(), "%llu %llu", &size, &resident) == 2) {
      s.resident_bytes = static_cast<std::size_t>(resident) * static_cast<std::size_t>(page);
    }
    samples.push_back(s);
  }
#else
  (void)processes;
#endif
  return samples;
}

int kill_and_reap(pid_t leader) {
  kill(leader, SIGKILL);  // a stopped one too; one that has ended is a zombie still
  kill(-leader, SIGKILL);
  int status = 0;
  while (waitpid(leader, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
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

}  // namespace factor::check
