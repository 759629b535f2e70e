// Decimal numbers as digit text: line reading, parsing, printing, and the
// remainder and quotient by a small divisor by schoolbook long division.
#include "decimal_number.hpp"

#include "char_class.hpp"
#include "texts.hpp"

namespace factor {

int DecimalNumber::read(std::FILE* in, std::FILE* err) {
  digits_.clear();
  int c;
  while (is_digit(c = getc_unlocked(in))) digits_.push_back(static_cast<char>(c));
  if (c == '\n' && !digits_.empty()) return 0;
  std::fwrite(kErrorMessage.data(), 1, kErrorMessage.size(), err);
  return kStatusInvalidInput;
}

int DecimalNumber::parse(const char* text) {
  std::size_t count = 0;
  while (is_digit(text[count])) ++count;
  digits_.assign(text, count);
  return count == 0 ? kStatusInvalidInput : 0;
}

void DecimalNumber::write(std::FILE* out) const {
  std::fwrite(digits_.data(), 1, digits_.size(), out);
}

std::int32_t DecimalNumber::modulo(std::int32_t divisor) const {
  // Horner's rule: r < divisor < 2^31, so r * 10 + 9 fits 64 bits.
  const auto d = static_cast<std::uint64_t>(divisor);
  std::uint64_t r = 0;
  for (const char c : digits_) r = (r * 10 + static_cast<std::uint64_t>(c - '0')) % d;
  return static_cast<std::int32_t>(r);
}

void DecimalNumber::divide(std::int32_t divisor) {
  const auto d = static_cast<std::uint64_t>(divisor);
  std::uint64_t r = 0;
  for (char& c : digits_) {
    const std::uint64_t v = r * 10 + static_cast<std::uint64_t>(c - '0');
    c = static_cast<char>('0' + v / d);
    r = v % d;
  }
  const std::size_t first = digits_.find_first_not_of('0');
  if (first == std::string::npos) {
    digits_.assign(1, '0');  // a zero quotient, or none at all, counts one digit
  } else {
    digits_.erase(0, first);
  }
}

bool DecimalNumber::zero() const { return digits_.find_first_not_of('0') == std::string::npos; }

bool DecimalNumber::is_one() const {
  const std::size_t first = digits_.find_first_not_of('0');
  return first != std::string::npos && first + 1 == digits_.size() && digits_[first] == '1';
}

}  // namespace factor
