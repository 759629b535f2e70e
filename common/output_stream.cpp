// Writes to standard output that remember why the first one failed.
#include "output_stream.hpp"

#include <cerrno>
#include <cstring>

#include "texts.hpp"

namespace factor {

// Keeps the errno of the earliest failed write for finish to report. errno is zeroed before each
// call, so a stale value cannot pass for the reason.
void OutputStream::write(std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && first_error_ == 0) {
    first_error_ = errno;
  }
}

bool OutputStream::finish(std::FILE* err, const char* name) {
  const bool failed_before = std::ferror(file_) != 0;
  errno = 0;
  const bool flush_failed = std::fflush(file_) != 0;
  if (!failed_before && !flush_failed) return true;
  // Stays 0 when the stream had already failed through file(), where no reason is kept, and the
  // flush succeeds.
  const int reason = first_error_ != 0 ? first_error_ : flush_failed ? errno : 0;
  if (reason != 0) {
    std::fprintf(err, kWriteErrorReasonFormat, name, std::strerror(reason));
  } else {
    std::fprintf(err, kWriteErrorFormat, name);
  }
  return false;
}

}  // namespace factor
