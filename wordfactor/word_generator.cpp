// Each number starts from one of the 78 smallest primes (2 to 397) and is
// multiplied by one to five of the 19,624 smallest primes (2 to 220,063),
// stopping early once it exceeds the prime at three quarters of the table
// (731,233). Every number stays below 731,233 * 220,063 < 2^38.
#include "word_generator.hpp"

#include <cstdint>
#include <span>

#include "prime_table.hpp"
#include "texts.hpp"

namespace factor {

void generate_words(RandomSource& random, std::FILE* out) {
  const std::span<const std::uint32_t> primes = build_prime_table();
  const auto prime_count = static_cast<std::int32_t>(primes.size());
  const int numbers = random.draw() % 15 + 1;
  const auto first_range = static_cast<std::int32_t>(prime_count * 0.001);
  const auto limit_index = static_cast<std::int32_t>(prime_count * 0.75);
  const auto multiplier_range = static_cast<std::int32_t>(prime_count * 0.25);
  const std::int64_t value_limit = primes[static_cast<std::size_t>(limit_index)];
  for (int i = 0; i < numbers; ++i) {
    const int multiplications = random.draw() % 5 + 1;
    std::int64_t product = primes[static_cast<std::size_t>(random.draw() % first_range)];
    for (int m = 0; m < multiplications && product <= value_limit; ++m) {
      product *= primes[static_cast<std::size_t>(random.draw() % multiplier_range)];
    }
    std::fprintf(out, "%lld\n", static_cast<long long>(product));
  }
  std::fputs(kTerminatorLine, out);
}

}  // namespace factor
