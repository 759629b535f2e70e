// The digest of what a submission is made of: a file's bytes, or every
// regular file below a folder with its name in it (symbolic links are not
// followed, and stand for their target's text), so that a result key
// changes with any byte of any file that was built or ran.
#pragma once

#include <string>

namespace factor::check {

// The SHA-256 of path's bytes in hex; "unreadable" when it cannot be read
// (a key that then matches nothing that could be read).
std::string file_digest(const std::string& path);

// The digest of every entry below dir, in name order: per regular file its
// path from dir and its digest, per symbolic link its path and target.
std::string folder_digest(const std::string& dir);

}  // namespace factor::check
