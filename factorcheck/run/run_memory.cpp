// Memory of a run beyond the resident sum. A memory file is one whose name,
// as /proc shows it, starts with /memfd:, /dev/shm/ or /SYSV; it is reached
// through /proc/PID/fd/N or /proc/PID/map_files/RANGE, which stat follows to
// the file itself (also a deleted one).
#include "run_memory.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace factor::check {
namespace {

#ifdef __linux__
using FileKey = std::pair<unsigned long long, unsigned long long>;  // device, inode

bool names_memory_file(const std::string& name) {
  for (const char* prefix : {"/memfd:", "/dev/shm/", "/SYSV"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Notes the file that link (a /proc link) reaches, when it is a memory file.
void note_linked(const std::string& link, std::map<FileKey, std::size_t>& files) {
  char target[4096];
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0 || !names_memory_file(std::string(target, static_cast<std::size_t>(n)))) return;
  struct stat st {};
  if (stat(link.c_str(), &st) != 0) return;
  std::size_t& bytes = files[{st.st_dev, st.st_ino}];
  bytes = std::max(bytes, static_cast<std::size_t>(st.st_blocks) * 512);
}

void note_descriptors(pid_t pid, std::map<FileKey, std::size_t>& files) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd/";
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] != '.') note_linked(folder + entry->d_name, files);
  }
  closedir(listing);
}

// Each mapping of a memory file: its file's blocks where map_files reaches
// it, else the mapping's length.
void note_mappings(pid_t pid, std::map<FileKey, std::size_t>& files) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::istringstream maps(read_small_file(proc + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    unsigned long long start = 0, end = 0, offset = 0, inode = 0;
    unsigned major = 0, minor = 0;
    int path_at = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %*s %llx %x:%x %llu %n", &start, &end, &offset, &major,
                    &minor, &inode, &path_at) < 6 ||
        path_at <= 0 || !names_memory_file(line.substr(static_cast<std::size_t>(path_at)))) {
      continue;
    }
    const FileKey key{makedev(major, minor), inode};
    if (files.count(key) != 0) continue;  // reached already, with its true size
    struct stat st {};
    std::string mapped = proc + "/map_files/";
    mapped += line.substr(0, line.find(' '));  // the range
    std::size_t& bytes = files[key];
    if (stat(mapped.c_str(), &st) == 0) {
      bytes = std::max(bytes, static_cast<std::size_t>(st.st_blocks) * 512);
    } else {
      bytes = std::max(bytes, static_cast<std::size_t>(end - start));
    }
  }
}
#endif

}  // namespace

std::size_t proportional_bytes(const std::vector<ProcessSample>& processes) {
  std::size_t bytes = 0;
  for (const ProcessSample& p : processes) {
    const std::string rollup = read_small_file("/proc/" + std::to_string(p.pid) + "/smaps_rollup");
    const std::size_t at = rollup.find("\nPss:");
    unsigned long long kib = 0;
    if (at != std::string::npos && std::sscanf(rollup.c_str() + at, "\nPss: %llu", &kib) == 1) {
      bytes += static_cast<std::size_t>(kib) << 10;
    } else if (!p.zombie) {
      // Unreadable: ending (its figures as they are now), or not ours to read.
      const std::vector<ProcessSample> now = sample_processes({p.pid});
      if (!now.empty() && !now[0].zombie) bytes += now[0].resident_bytes;
    }
  }
  return bytes;
}

std::size_t memory_file_bytes(const std::vector<ProcessSample>& processes) {
  std::size_t bytes = 0;
#ifdef __linux__
  std::map<FileKey, std::size_t> files;
  for (const ProcessSample& p : processes) {
    if (p.zombie) continue;
    note_descriptors(p.pid, files);
    note_mappings(p.pid, files);
  }
  for (const auto& [key, size] : files) bytes += size;
#else
  (void)processes;
#endif
  return bytes;
}

}  // namespace factor::check
