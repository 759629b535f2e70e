// Standard output as the programs write it: a C stream that keeps the
// reason (errno) of the first write that failed.
//
// A write of a whole buffer's worth or more goes past the stream's buffer
// straight to the system; when it fails, the final flush has nothing left to
// write and succeeds, so only the stream's error indicator remains, without
// its reason. Keeping the reason at the failing write puts it on the final
// message on every path.
#pragma once

#include <cstdio>
#include <string_view>

namespace factor {

class OutputStream {
 public:
  explicit OutputStream(std::FILE* file) : file_(file) {}

  // Writes text whole; when that comes up short and no failure was kept
  // yet, keeps the reason.
  void write(std::string_view text);

  // The stream itself, for formatted writes that stay within its buffer.
  std::FILE* file() const { return file_; }

  // Flushes and tells whether everything written arrived. Otherwise writes
  // "NAME: write error: REASON" to err, with the first failure's reason
  // (or the flush's), or "NAME: write error" when none is known.
  bool finish(std::FILE* err, const char* name);

 private:
  std::FILE* file_;
  int first_error_ = 0;  // errno of the first failed write; 0 while none failed
};

}  // namespace factor
