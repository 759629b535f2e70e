// Finding our programs by name once, then by device and inode, and copies
// of them by their bytes, in a bounded walk over a folder.
#include "our_programs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "command.hpp"

namespace factor::check {
namespace {

// Whether the files at a and b hold the same bytes (both of size bytes);
// budget: bytes that may still be read, less what this reads.
bool same_bytes(const std::string& a, const std::string& b, off_t size, std::size_t& budget) {
  // The whole size is charged before a byte is read, even if the first block already differs. A
  // file too large for what is left counts as different and costs nothing, so a smaller one may
  // still be compared: of 256 MiB, two 100 MiB comparisons leave 56 MiB, which refuses a third but
  // admits one of 50 MiB.
  if (static_cast<std::size_t>(size) > budget) return false;
  budget -= static_cast<std::size_t>(size);
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  char ba[1 << 16], bb[1 << 16];
  while (fa && fb) {
    fa.read(ba, sizeof ba);
    fb.read(bb, sizeof bb);
    if (fa.gcount() != fb.gcount() ||
        std::memcmp(ba, bb, static_cast<std::size_t>(fa.gcount())) != 0) {
      return false;
    }
  }
  // Both streams must have stopped at their end. A file that could not be opened never enters the
  // loop and has no end-of-file mark, so it gives false.
  return fa.eof() && fb.eof();
}

}  // namespace

OurPrograms::OurPrograms(const std::string& self) {
  std::vector<std::string> folders = path_folders();
  folders.insert(folders.end(), {"/usr/local/bin", "/usr/bin", "/bin"});
  folders.push_back(std::filesystem::path(self).parent_path().string());
  std::vector<std::string> candidates = {self};
  for (const std::string& folder : folders) {
    for (const char* name : kOurPrograms) candidates.push_back(folder + "/" + name);
  }
  for (const std::string& file : candidates) {
    struct stat st {};
    // stat follows symbolic links, so a link is recorded as its target. is_ours looks at the
    // programs gathered so far, which keeps a file reached by several names from being added
    // twice; self comes first.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || is_ours(st.st_dev, st.st_ino)) {
      continue;
    }
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (!error) programs_.push_back({real.string(), st.st_dev, st.st_ino, st.st_size});
  }
}

std::vector<std::string> OurPrograms::paths() const {
  std::vector<std::string> paths;
  for (const Program& p : programs_) paths.push_back(p.path);
  return paths;
}

// Both numbers are needed, since an inode number is unique only within its device.
bool OurPrograms::is_ours(dev_t device, ino_t inode) const {
  return std::any_of(programs_.begin(), programs_.end(),
                     [&](const Program& p) { return p.device == device && p.inode == inode; });
}

bool OurPrograms::is_copy(const std::string& path, off_t size, std::size_t& budget) const {
  return std::any_of(programs_.begin(), programs_.end(), [&](const Program& p) {
    // The size is tested first, so that only files as long as one of ours draw on budget.
    return p.size == size && same_bytes(p.path, path, size, budget);
  });
}

FoundPrograms OurPrograms::in_entries(const std::string& folder) const {
  FoundPrograms found;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty result as one without our programs.
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        is_ours(st.st_dev, st.st_ino)) {
      found.ours.push_back(folder + "/" + entry->d_name);
    }
  }
  closedir(dir);
  return found;
}

FoundPrograms OurPrograms::in_tree(const std::string& folder) const {
  FoundPrograms found;
  std::vector<std::string> pending = {folder};
  std::size_t entries = 0;
  std::size_t budget = kScanBytes;
  // Invariant: every folder met so far is in pending or has been read, and
  // entries counts the entries read, which stays within kScanEntries.
  while (!pending.empty() && entries < kScanEntries) {
    const std::string here = std::move(pending.back());
    pending.pop_back();
    DIR* dir = opendir(here.c_str());
    if (dir == nullptr) continue;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      // The entry past the limit is counted but not examined. The break still reaches closedir,
      // and the outer condition then fails, leaving the pending folders unread.
      if (++entries > kScanEntries) break;
      struct stat st {};
      if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      std::string path = here + "/" + entry->d_name;
      if (S_ISDIR(st.st_mode)) {
        pending.push_back(std::move(path));
      } else if (S_ISREG(st.st_mode) && is_ours(st.st_dev, st.st_ino)) {
        // Identity is tested before bytes: one of our own files would otherwise match itself, be
        // listed as a copy and use up budget.
        found.ours.push_back(std::move(path));
      } else if (S_ISREG(st.st_mode) && is_copy(path, st.st_size, budget)) {
        found.copies.push_back(std::move(path));
      }
    }
    closedir(dir);
  }
  return found;
}

}  // namespace factor::check
