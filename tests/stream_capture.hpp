// Runs a function over in-memory standard streams: the input bytes as a
// readable stream, and what the function writes to its two output streams
// collected into strings. One helper for the tests, the fuzz targets and
// the faulty solution (POSIX memory streams: fmemopen, open_memstream).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "output_stream.hpp"

namespace testing_support {

struct Captured {
  std::string out;
  std::string err;
  int status = 0;
  friend bool operator==(const Captured&, const Captured&) = default;
};

// run(in, out, err) with in reading input; its two output streams are
// closed (and so flushed) before they are read, and its return value is
// the status.
inline Captured capture(std::string_view input,
                        const std::function<int(std::FILE*, std::FILE*, std::FILE*)>& run) {
  // fmemopen rejects an empty buffer: an empty input is a stream of one
  // byte, read before the run.
  static char empty = 0;
  std::FILE* in = input.empty() ? fmemopen(&empty, 1, "r")
                                : fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  if (input.empty()) std::fgetc(in);
  char* out_buffer = nullptr;
  char* err_buffer = nullptr;
  std::size_t out_size = 0;
  std::size_t err_size = 0;
  std::FILE* out = open_memstream(&out_buffer, &out_size);
  std::FILE* err = open_memstream(&err_buffer, &err_size);
  if (in == nullptr || out == nullptr || err == nullptr) std::abort();
  Captured result;
  result.status = run(in, out, err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  result.out.assign(out_buffer, out_size);
  result.err.assign(err_buffer, err_size);
  std::free(out_buffer);
  std::free(err_buffer);
  return result;
}

// A solver that writes through an OutputStream, as one that takes the
// output file itself, for capture().
template <typename Solve>
auto through_stream(Solve solve) {
  return [solve](std::FILE* in, std::FILE* out, std::FILE* err) {
    factor::OutputStream stream(out);
    return solve(in, stream, err);
  };
}

}  // namespace testing_support
