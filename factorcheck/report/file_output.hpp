// Writing a result file whole or not at all, and the identity of a path
// before it is written. A regular file is written beside its final name
// (beside the target of a symbolic link), flushed to disk and renamed over
// it, with the earlier file's mode, so that an interruption, a full disk or
// a crash leaves the earlier file as it was; an output that is no regular
// file (a pipe, a terminal, /dev/stdout) is written in place.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace factor::check {

// Where a path leads, as the file system knows it: the file's own device
// and inode where it exists (through symbolic links), else its folder's
// with its name. Two paths with one identity name one file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // the name in its folder, for a file not there yet
  bool operator==(const FileIdentity&) const = default;
};

// The identity of path, or nothing where neither it nor its folder is there.
std::optional<FileIdentity> identity_of(const std::string& path);

// Why path cannot be written as a result file ("its folder ... does not
// exist", "it is a folder", ...), or "" when it can.
std::string why_not_writable(const std::string& path);

// Writes text to path whole (see above). Returns "" or the error:
// "cannot write 'PATH': REASON".
std::string write_whole(const std::string& path, std::string_view text);

}  // namespace factor::check
