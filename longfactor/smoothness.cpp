// The smoothness test: trial division of the parsed text, then the
// classification of the cofactor by its digit count and value.
#include "smoothness.hpp"

#include <vector>

#include "long_trial_division.hpp"
#include "natural.hpp"

namespace factor {

int test_max(const DecimalNumber& cofactor) {
  if (cofactor.digit_count() > 7) return kSmoothLongCofactor;
  // At most 7 digits: the whole value is in the lowest limb.
  const std::uint32_t value = cofactor.limbs().empty() ? 0 : cofactor.limbs()[0];
  return value > 1000000 ? kSmoothLargeCofactor : kSmooth;
}

int test(const char* text) {
  DecimalNumber number;
  if (number.parse(text) != 0) return kSmoothNotANumber;
  if (number.zero()) return kSmoothZero;
  if (number.digit_count() == 1 && number.is_one()) return kSmooth;
  std::vector<PrimePower> factors;
  const Natural cofactor = trial_divide_long(Natural::from_decimal(number), factors);
  if (factors.empty()) return test_max(number);  // no division: the digits as typed
  if (cofactor.size() == 1 && cofactor.low() == 1) return kSmooth;
  DecimalNumber left;
  left.parse(cofactor.to_decimal().c_str());
  return test_max(left);
}

}  // namespace factor
