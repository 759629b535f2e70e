// longfactor's line reader and solver on arbitrary standard input against
// the plain digit-array model (trial division by the primes below
// 1,000,000): the same reports, message and status.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "long_solver.hpp"
#include "plain_long_model.hpp"
#include "stream_capture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (testing_support::capture(input, testing_support::through_stream(factor::solve_long)) !=
      testing_support::capture(input, [](std::FILE* in, std::FILE* out, std::FILE* err) {
        return model::solve_long(in, out, err, model::prime_divisors());
      }))
    std::abort();
  return 0;
}
