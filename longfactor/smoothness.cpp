// The smoothness test: trial division of the parsed text, then the
// classification of the cofactor by its digit count and value.
#include "smoothness.hpp"

#include <string>
#include <vector>

#include "long_factorization.hpp"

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
  std::string rest;
  const bool left = trial_divide_decimal(number.digits(), factors, rest);
  if (factors.empty()) return test_max(number);  // no division: the digits as typed
  if (!left) return kSmooth;
  // After a division the cofactor has no leading zeros.
  DecimalNumber cofactor;
  cofactor.parse(rest.c_str());
  return test_max(cofactor);
}

bool accepts(const char* text) {
  DecimalNumber number;
  if (number.parse(text) != 0 || number.zero()) return false;
  // The value 1 passes test when it has at most 7 digits as typed; every
  // other value passes exactly when it is smooth: a cofactor left holds a
  // prime above 1,000,000, for which test gives 102 or 103, and so does a
  // number that nothing divided.
  if (number.is_one()) return number.digit_count() <= 7;
  return decimal_is_smooth(number.digits());
}

}  // namespace factor
