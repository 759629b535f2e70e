// The word kernel on arbitrary unsigned 64-bit values (the input read as
// little-endian 8-byte words, a short tail zero-padded) against the plain
// walk in unsigned arithmetic: the same prime powers and the same cofactor.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plain_word_model.hpp"
#include "prime_power.hpp"
#include "word_trial_division.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<int>& primes = model::primes();
  std::vector<factor::PrimePower> fast;
  std::vector<model::Factor> plain;
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint64_t n = 0;
    for (std::size_t k = 0; k < 8 && at + k < size; ++k)
      n |= std::uint64_t{data[at + k]} << (8 * k);
    if (n < 2) continue;  // zero and one have no walk
    fast.clear();
    plain.clear();
    if (factor::trial_divide_word(n, 0, fast) != model::walk_unsigned(n, primes, plain))
      std::abort();
    if (fast.size() != plain.size()) std::abort();
    for (std::size_t i = 0; i < fast.size(); ++i) {
      if (fast[i].prime != static_cast<std::uint32_t>(plain[i].prime) ||
          fast[i].exponent != static_cast<std::uint64_t>(plain[i].exponent))
        std::abort();
    }
  }
  return 0;
}
