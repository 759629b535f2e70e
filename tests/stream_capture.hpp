// Runs a function over in-memory standard streams: the input is written to
// a temporary file, and what the function writes to its two output files is
// read back.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "output_stream.hpp"

namespace testing_support {

struct Captured {
  std::string out;
  std::string err;
  int status = 0;
  friend bool operator==(const Captured&, const Captured&) = default;
};

inline std::string read_all(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

inline Captured capture(const std::string& input,
                        const std::function<int(std::FILE*, std::FILE*, std::FILE*)>& run) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  Captured result;
  result.status = run(in, out, err);
  result.out = read_all(out);
  result.err = read_all(err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  return result;
}

// A solver that writes through an OutputStream, as one that takes the
// output file itself, for capture().
template <typename Solve>
auto through_stream(Solve solve) {
  return [solve](std::FILE* in, std::FILE* out, std::FILE* err) {
    factor::OutputStream stream(out);
    const int status = solve(in, stream, err);
    std::fflush(out);
    return status;
  };
}

}  // namespace testing_support
