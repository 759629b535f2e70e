// In-memory standard streams for the fuzz targets: the input bytes as a
// readable stream, and the two output streams collected into strings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "output_stream.hpp"

struct MemoryRun {
  std::string out;
  std::string err;
  int status = 0;
};

template <typename Solve>
MemoryRun run_in_memory(const std::uint8_t* data, std::size_t size, Solve solve) {
  // fmemopen rejects an empty buffer: an empty input is a stream at its end.
  static char empty = 0;
  std::FILE* in =
      size == 0 ? fmemopen(&empty, 1, "r") : fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (size == 0) std::fgetc(in);
  char* out_buffer = nullptr;
  char* err_buffer = nullptr;
  std::size_t out_size = 0;
  std::size_t err_size = 0;
  std::FILE* out = open_memstream(&out_buffer, &out_size);
  std::FILE* err = open_memstream(&err_buffer, &err_size);
  MemoryRun run;
  run.status = solve(in, out, err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  run.out.assign(out_buffer, out_size);
  run.err.assign(err_buffer, err_size);
  std::free(out_buffer);
  std::free(err_buffer);
  return run;
}

// A solver that writes through an OutputStream, as one that takes the
// output file itself.
template <typename Solve>
auto through_stream(Solve solve) {
  return [solve](std::FILE* in, std::FILE* out, std::FILE* err) {
    factor::OutputStream stream(out);
    return solve(in, stream, err);
  };
}

inline void expect_same(const MemoryRun& fast, const MemoryRun& plain) {
  if (fast.out != plain.out || fast.err != plain.err || fast.status != plain.status) std::abort();
}
