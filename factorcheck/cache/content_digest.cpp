// Files read in blocks into a streaming SHA-256; a folder as the digest of
// its sorted list of (relative path, kind, digest) lines.
#include "content_digest.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sha256.hpp"

namespace factor::check {

using namespace std::string_literals;

// Hashes a file in blocks of 64 KiB, and a folder by hashing one line per regular file or link
// below it. A file's line carries the result of file_digest, so a changed byte in a file reaches
// the folder's digest. A failed open or read gives the word "unreadable" in place of a hash.
std::string file_digest(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return "unreadable";
  Sha256 digest;
  char block[1 << 16];
  ssize_t got = 0;
  while ((got = read(fd, block, sizeof block)) > 0)
    digest.update(std::string_view(block, static_cast<std::size_t>(got)));
  close(fd);
  return got < 0 ? "unreadable" : hex_digits(digest.finish());
}

std::string folder_digest(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = fs::relative(it->path(), dir, error).generic_string();
    const fs::file_status status = it->symlink_status(error);
    if (fs::is_symlink(status)) {
      // A path cannot contain a NUL byte, so NULs part the fields without doubt; the s suffix
      // keeps them in the literal.
      lines.push_back(name + "\0link\0"s + fs::read_symlink(it->path(), error).string());
    } else if (fs::is_regular_file(status)) {
      lines.push_back(name + "\0file\0"s + file_digest(it->path().string()));
    }
  }
  if (error) lines.push_back("unreadable");
  // Directory order varies between file systems; sorting makes equal folders give equal digests.
  std::sort(lines.begin(), lines.end());
  Sha256 digest;
  for (const std::string& line : lines) digest.update(line).update(std::string_view("\n", 1));
  return hex_digits(digest.finish());
}

}  // namespace factor::check
