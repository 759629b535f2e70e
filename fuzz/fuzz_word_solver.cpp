// wordfactor's solver on arbitrary standard input against the plain model
// (scanf's "%lld" and the full walk): the same reports, message and status.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plain_word_model.hpp"
#include "stream_capture.hpp"
#include "word_solver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (testing_support::capture(input, testing_support::through_stream(factor::solve_words)) !=
      testing_support::capture(input, model::solve_words))
    std::abort();
  return 0;
}
