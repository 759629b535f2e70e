// The front end's mode decision on arbitrary argument vectors (the input
// split at NUL bytes) against a literal model: the program name searched
// for "gener", then the arguments examined from the last to the first.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "front_end.hpp"

namespace {

factor::Mode model_mode(int argc, const char* const* argv) {
  bool generator = argc > 0 && std::strstr(argv[0], "gener") != nullptr;
  bool help = false;
  for (int i = argc - 1; i >= 1; --i) {
    if (std::strcmp(argv[i], "-generate") == 0) generator = true;
    if (std::strcmp(argv[i], "-h") == 0) help = true;
  }
  if (help) return factor::Mode::help;
  return generator ? factor::Mode::generate : factor::Mode::solve;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  if (size > 0) {
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        words.emplace_back();
      } else {
        words.back() += static_cast<char>(data[i]);
      }
    }
  }
  std::vector<const char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  if (factor::select_mode(argc, argv.data()) != model_mode(argc, argv.data())) std::abort();
  return 0;
}
