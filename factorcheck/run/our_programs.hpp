// Our programs as files, which a solution must not reach in the sandbox.
// They are found by name where they are built or installed (beside this
// program, in the folders of PATH and in the system's), and from then on
// known by what they are: their device and inode (the same file under any
// name, a hard link too) and their bytes (a copy). A folder is searched for
// them by a bounded walk: at most kScanEntries entries, and at most
// kScanBytes bytes read of files as long as one of ours; what lies beyond
// is not looked at, and a copy changed by a single byte is not a copy.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace factor::check {

// The names of our programs, by which their files are first found.
inline constexpr const char* kOurPrograms[] = {"wordfactor", "longfactor", "factorcheck",
                                               "wordfactor-generate", "longfactor-generate"};
inline constexpr std::size_t kScanEntries = 20000;
inline constexpr std::size_t kScanBytes = std::size_t{256} << 20;

// What a search found: files that are ours (by device and inode) and
// copies of ours (the same bytes), each by the path where it was found.
struct FoundPrograms {
  std::vector<std::string> ours;
  std::vector<std::string> copies;
};

class OurPrograms {
 public:
  // Our programs: self (this program's path) and the files named like ours
  // beside it, in the folders of PATH and in /usr/local/bin, /usr/bin, /bin.
  explicit OurPrograms(const std::string& self);

  // Where they are, each file once by its real path.
  std::vector<std::string> paths() const;

  // The entries of folder (not below it) that are ours, by device and inode.
  FoundPrograms in_entries(const std::string& folder) const;

  // Every file in folder and below it (symbolic links not followed) that is
  // ours or a copy of ours, within the walk's bounds.
  FoundPrograms in_tree(const std::string& folder) const;

 private:
  struct Program {
    std::string path;  // its real path
    dev_t device;
    ino_t inode;
    off_t size;
  };
  std::vector<Program> programs_;
  bool is_ours(dev_t device, ino_t inode) const;
  bool is_copy(const std::string& path, off_t size, std::size_t& budget) const;
};

}  // namespace factor::check
