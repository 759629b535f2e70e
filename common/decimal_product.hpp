// The product of a decimal text and a machine word, in decimal: how the
// tests, the benchmarks and factorcheck's cases build long numbers with
// known factors. Schoolbook multiplication over chunks of nine digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace factor {

// digits * factor, for a text of decimal digits (most significant first;
// leading zeros allowed), with at least as many digits as digits has: the
// leading zeros stay where the product does not reach them.
inline std::string decimal_product(std::string_view digits, std::uint64_t factor) {
  __extension__ typedef unsigned __int128 uint128;
  // 2^64 < 10^20: the carry out of the top adds at most 20 digits.
  std::string product(digits.size() + 20, '0');
  std::size_t at = product.size();  // product[at, end) is written
  // Invariant: product[at, end) holds the low digits of (digits[end, size)
  // times factor) and carry the rest; carry <= factor, so chunk * factor +
  // carry < 10^9 2^64 + 2^64 fits 128 bits.
  uint128 carry = 0;
  for (std::size_t end = digits.size(); end > 0;) {
    const std::size_t begin = end > 9 ? end - 9 : 0;
    std::uint64_t chunk = 0;
    std::uint64_t scale = 1;
    for (std::size_t i = begin; i < end; ++i) {
      chunk = chunk * 10 + static_cast<std::uint64_t>(digits[i] - '0');
      scale *= 10;
    }
    const uint128 value = uint128{chunk} * factor + carry;
    auto low = static_cast<std::uint64_t>(value % scale);
    carry = value / scale;
    for (std::size_t i = begin; i < end; ++i, low /= 10)
      product[--at] = static_cast<char>('0' + low % 10);
    end = begin;
  }
  for (; carry != 0; carry /= 10)
    product[--at] = static_cast<char>('0' + static_cast<int>(carry % 10));
  return product.substr(at);
}

}  // namespace factor
