// longfactor's line reader and solver on arbitrary standard input against
// the plain digit-array model (trial division by the primes below
// 1,000,000): the same reports, message and status.
#include "long_solver.hpp"
#include "memory_streams.hpp"
#include "plain_long_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  expect_same(run_in_memory(data, size, through_stream(factor::solve_long)),
              run_in_memory(data, size, [](std::FILE* in, std::FILE* out, std::FILE* err) {
                return model::solve_long(in, out, err, model::prime_divisors());
              }));
  return 0;
}
