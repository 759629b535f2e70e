// The smoothness test on arbitrary strings against the plain model: the
// same code, 0, 13, 100, 102 or 103.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plain_long_model.hpp"
#include "smoothness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  if (factor::test(text.c_str()) != model::test(text.c_str(), model::prime_divisors()))
    std::abort();
  return 0;
}
