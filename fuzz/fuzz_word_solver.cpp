// wordfactor's solver on arbitrary standard input against the plain model
// (scanf's "%lld" and the full walk): the same reports, message and status.
#include "memory_streams.hpp"
#include "plain_word_model.hpp"
#include "word_solver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  expect_same(run_in_memory(data, size, through_stream(factor::solve_words)),
              run_in_memory(data, size, model::solve_words));
  return 0;
}
