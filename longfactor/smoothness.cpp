// The smoothness test: trial division of the parsed text, then the
// classification of the cofactor by its digit count and value.
#include "smoothness.hpp"

#include <string>
#include <vector>

#include "long_trial_division.hpp"
#include "natural.hpp"
#include "primorial_smoothness.hpp"
#include "word_trial_division.hpp"

namespace factor {

int test_max(const DecimalNumber& cofactor) {
  if (cofactor.digit_count() > 7) return kSmoothLongCofactor;
  std::uint32_t value = 0;  // at most 7 digits: below 10^7
  for (const char c : cofactor.digits()) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value > 1000000 ? kSmoothLargeCofactor : kSmooth;
}

int test(const char* text) {
  DecimalNumber number;
  if (number.parse(text) != 0) return kSmoothNotANumber;
  if (number.zero()) return kSmoothZero;
  if (number.digit_count() == 1 && number.is_one()) return kSmooth;
  std::vector<PrimePower> factors;
  const Natural cofactor = trial_divide_long(Natural::from_digits(number.digits()), factors);
  if (factors.empty()) return test_max(number);  // no division: the digits as typed
  if (cofactor.size() == 1 && cofactor.low() == 1) return kSmooth;
  // After a division the cofactor has no leading zeros: a cofactor of two
  // limbs or more has far more than 7 digits.
  if (cofactor.size() > 1) return kSmoothLongCofactor;
  DecimalNumber left;
  left.parse(std::to_string(cofactor.low()).c_str());
  return test_max(left);
}

bool accepts(const char* text) {
  DecimalNumber number;
  if (number.parse(text) != 0) return false;
  Natural n = Natural::from_digits(number.digits());
  if (n.size() < kCriterionMinLimbs || n.size() > kCriterionMaxLimbs) return test(text) == kSmooth;
  // n >= 2^64 > 1. When it is smooth, test divides until the cofactor is 1
  // and gives 0. When not, the cofactor holds a prime above 1,000,000, and
  // test gives 102 or 103 for it, or, when nothing divided, 102 for the
  // text of 20 digits or more.
  // The smallest primes first: they divide most numbers, cost little to
  // divide out, and often leave a number of one word, for the word kernel,
  // or of fewer limbs.
  std::vector<PrimePower> factors;
  const std::size_t next = divide_small_primes(n, factors);
  if (n.size() < kCriterionMinLimbs) return trial_divide_word(n.low(), next, factors) == 1;
  return odd_is_smooth(n.limbs());
}

}  // namespace factor
