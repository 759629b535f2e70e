// The "%lld" conversion over a stream, one character at a time.
#include "word_reader.hpp"

#include <climits>

#include "char_class.hpp"

namespace factor {

std::optional<long long> read_word(std::FILE* in) {
  int c;
  do c = getc_unlocked(in);
  while (is_space(c));
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = getc_unlocked(in);
  if (!is_digit(c)) {
    if (c != EOF) std::ungetc(c, in);
    return std::nullopt;
  }
  // Accumulate the magnitude, saturating once it passes what the sign
  // allows: LLONG_MAX, or LLONG_MAX + 1 for a negative number.
  const unsigned long long bound = negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN)
                                            : static_cast<unsigned long long>(LLONG_MAX);
  unsigned long long magnitude = 0;
  bool saturated = false;
  for (; is_digit(c); c = getc_unlocked(in)) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (saturated || magnitude > (bound - digit) / 10) {
      saturated = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  if (c != EOF) std::ungetc(c, in);
  if (saturated) return negative ? LLONG_MIN : LLONG_MAX;
  return negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
}

}  // namespace factor
