// The decimal entry points over the binary number: the conversion in, the
// long trial division or the smoothness criterion, and the cofactor's
// conversion out only when a division changed it.
#include "long_factorization.hpp"

#include "long_trial_division.hpp"
#include "natural.hpp"
#include "primorial_smoothness.hpp"
#include "word_trial_division.hpp"

namespace factor {

bool trial_divide_decimal(std::string_view digits, std::vector<PrimePower>& factors,
                          std::string& cofactor) {
  const std::size_t before = factors.size();
  const Natural rest = trial_divide_long(Natural::from_digits(digits), factors);
  if (rest.size() <= 1 && rest.low() <= 1) return false;
  if (factors.size() != before) cofactor = rest.to_decimal();
  return true;
}

bool decimal_is_smooth(std::string_view digits) {
  Natural n = Natural::from_digits(digits);
  std::vector<PrimePower> factors;
  if (n.size() < kCriterionMinLimbs || n.size() > kCriterionMaxLimbs) {
    const Natural rest = trial_divide_long(std::move(n), factors);
    return rest.size() == 1 && rest.low() == 1;
  }
  // The smallest primes first: they divide most numbers, cost little to
  // divide out, and often leave a number of one word, for the word kernel,
  // or of fewer limbs.
  const std::size_t next = divide_small_primes(n, factors);
  if (n.size() < kCriterionMinLimbs) return trial_divide_word(n.low(), next, factors) == 1;
  return odd_is_smooth(n.limbs());
}

}  // namespace factor
