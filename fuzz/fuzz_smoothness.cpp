// The smoothness test on arbitrary strings against the plain model: the
// same code, 0, 13, 100, 102 or 103; and the generator's question, accepts,
// true exactly for 0.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plain_long_model.hpp"
#include "smoothness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  const int code = model::test(text.c_str(), model::prime_divisors());
  if (factor::test(text.c_str()) != code) std::abort();
  if (factor::accepts(text.c_str()) != (code == 0)) std::abort();
  return 0;
}
