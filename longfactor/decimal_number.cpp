// Decimal numbers in limbs of nine digits: line reading, parsing, printing,
// and remainder and quotient by a small divisor by schoolbook long division.
#include "decimal_number.hpp"

#include <cstring>

#include "texts.hpp"

namespace factor {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Decimal digits of a limb, without leading zeros; 0 for the value 0.
std::size_t digits_of(std::uint32_t value) {
  std::size_t count = 0;
  for (; value != 0; value /= 10) ++count;
  return count;
}

}  // namespace

void DecimalNumber::set_digits(const char* digits, std::size_t count) {
  digit_count_ = count;
  limbs_.assign((count + kDecimalLimbDigits - 1) / kDecimalLimbDigits, 0);
  // Limb i holds the digits at positions [9i, 9i + 9) counted from the end.
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::size_t end = count - i * kDecimalLimbDigits;
    const std::size_t begin = end > kDecimalLimbDigits ? end - kDecimalLimbDigits : 0;
    std::uint32_t limb = 0;
    for (std::size_t k = begin; k < end; ++k)
      limb = limb * 10 + static_cast<std::uint32_t>(digits[k] - '0');
    limbs_[i] = limb;
  }
}

int DecimalNumber::read(std::FILE* in, std::FILE* err) {
  scratch_.clear();
  int c;
  while (is_digit(c = getc_unlocked(in))) scratch_.push_back(static_cast<char>(c));
  set_digits(scratch_.data(), scratch_.size());
  if (c == '\n' && !scratch_.empty()) return 0;
  std::fwrite(kErrorMessage.data(), 1, kErrorMessage.size(), err);
  return kStatusInvalidInput;
}

int DecimalNumber::parse(const char* text) {
  std::size_t count = 0;
  while (is_digit(text[count])) ++count;
  set_digits(text, count);
  return count == 0 ? kStatusInvalidInput : 0;
}

void DecimalNumber::append_digits(std::string& out) const {
  if (digit_count_ == 0) return;
  const std::size_t top_width = digit_count_ - (limbs_.size() - 1) * kDecimalLimbDigits;
  char text[kDecimalLimbDigits];
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    const std::size_t width = i + 1 == limbs_.size() ? top_width : kDecimalLimbDigits;
    std::uint32_t limb = limbs_[i];
    for (std::size_t k = width; k-- > 0; limb /= 10) text[k] = static_cast<char>('0' + limb % 10);
    out.append(text, width);
  }
}

void DecimalNumber::write(std::FILE* out) const {
  std::string text;
  append_digits(text);
  std::fwrite(text.data(), 1, text.size(), out);
}

std::int32_t DecimalNumber::modulo(std::int32_t divisor) const {
  const auto d = static_cast<std::uint64_t>(divisor);
  std::uint64_t r = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) r = (r * kDecimalLimbBase + limbs_[i]) % d;
  return static_cast<std::int32_t>(r);
}

void DecimalNumber::divide(std::int32_t divisor) {
  const auto d = static_cast<std::uint64_t>(divisor);
  std::uint64_t r = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    const std::uint64_t v = r * kDecimalLimbBase + limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(v / d);
    r = v % d;
  }
  while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  if (limbs_.empty()) limbs_.push_back(0);
  const std::size_t top = digits_of(limbs_.back());
  digit_count_ = (limbs_.size() - 1) * kDecimalLimbDigits + (top == 0 ? 1 : top);
}

bool DecimalNumber::zero() const {
  for (std::uint32_t limb : limbs_) {
    if (limb != 0) return false;
  }
  return true;
}

bool DecimalNumber::is_one() const {
  if (limbs_.empty() || limbs_[0] != 1) return false;
  for (std::size_t i = 1; i < limbs_.size(); ++i) {
    if (limbs_[i] != 0) return false;
  }
  return true;
}

}  // namespace factor
