// The back end of Natural with the standard library alone: limbs in a
// vector, conversion from and to decimal by Horner's rule and by repeated
// division, Lehmer's gcd, and Hensel's residue and exact quotient.
#include "natural.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <numeric>

namespace factor {

Natural::Natural() = default;

Natural::Natural(std::uint64_t value) {
  if (value != 0) limbs_.push_back(value);
}

void Natural::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

Natural Natural::from_limbs(std::span<const std::uint64_t> limbs) {
  Natural n;
  n.limbs_.assign(limbs.begin(), limbs.end());
  n.trim();
  return n;
}

Natural Natural::adopt(std::vector<std::uint64_t> limbs) {
  Natural n;
  n.limbs_ = std::move(limbs);
  n.trim();
  return n;
}

namespace {

// -1, 0 or 1 as a < b, a == b or a > b, for limbs with no zero on top.
int compare(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Divides a non-zero a by the largest power of two that divides it and
// returns its exponent.
std::uint64_t strip_twos_of(std::vector<std::uint64_t>& a) {
  std::size_t zero_limbs = 0;
  while (a[zero_limbs] == 0) ++zero_limbs;
  const unsigned shift = static_cast<unsigned>(std::countr_zero(a[zero_limbs]));
  if (zero_limbs != 0 || shift != 0) {
    const std::size_t size = a.size() - zero_limbs;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t high = i + zero_limbs + 1 < a.size() ? a[i + zero_limbs + 1] : 0;
      a[i] = shift == 0 ? a[i + zero_limbs] : (a[i + zero_limbs] >> shift) | (high << (64 - shift));
    }
    a.resize(size);
    while (!a.empty() && a.back() == 0) a.pop_back();
  }
  return std::uint64_t{zero_limbs} * 64 + shift;
}

// a = (a - b) / 2^k, odd, for odd a > b: the difference is even and not zero.
void subtract_and_halve(std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t bi = i < b.size() ? b[i] : 0;
    const std::uint64_t d = a[i] - bi;
    const std::uint64_t next = (a[i] < bi) | (d < borrow);
    a[i] = d - borrow;
    borrow = next;
  }
  strip_twos_of(a);
}

std::size_t bit_length(const std::vector<std::uint64_t>& a) {
  return a.empty() ? 0 : 64 * a.size() - static_cast<std::size_t>(std::countl_zero(a.back()));
}

// floor(a / 2^shift), for a value below 2^63.
std::int64_t bits_from(const std::vector<std::uint64_t>& a, std::size_t shift) {
  const std::size_t limb = shift / 64;
  if (limb >= a.size()) return 0;
  uint128 window = a[limb];
  if (limb + 1 < a.size()) window |= uint128{a[limb + 1]} << 64;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(window >> (shift % 64)));
}

// s x + t y for cofactors of opposite signs (or zero) whose result is not
// negative and no longer than x or y: each limb's sum of a 128-bit product
// and a negated one, with a signed carry, fits a signed 128-bit word.
std::vector<std::uint64_t> combination(std::int64_t s, const std::vector<std::uint64_t>& x,
                                       std::int64_t t, const std::vector<std::uint64_t>& y) {
  __extension__ typedef __int128 int128;
  std::vector<std::uint64_t> r(std::max(x.size(), y.size()));
  int128 carry = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const int128 xi = i < x.size() ? static_cast<int128>(x[i]) : 0;
    const int128 yi = i < y.size() ? static_cast<int128>(y[i]) : 0;
    const int128 v = xi * s + yi * t + carry;
    r[i] = static_cast<std::uint64_t>(v);
    carry = v >> 64;  // arithmetic: floor
  }
  assert(carry == 0);
  while (!r.empty() && r.back() == 0) r.pop_back();
  return r;
}

}  // namespace

// Lehmer's method: the quotients of Euclid's algorithm on the top 62 bits of
// both numbers, as long as the two bounds agree on them (Knuth's test), are
// those of the numbers themselves; their product matrix, applied to the
// numbers at once, replaces some thirty bits of Euclid's steps at a time.
// Where no quotient is certain, one binary step (both odd: the gcd is odd,
// so factors 2 may be dropped) makes progress instead. When the smaller
// number fits a word, its gcd with the residue of the other finishes.
Natural Natural::gcd(Natural odd, Natural other) {
  assert(!odd.limbs_.empty() && odd.limbs_[0] % 2 == 1);
  std::vector<std::uint64_t> a = std::move(odd.limbs_);
  std::vector<std::uint64_t> b = std::move(other.limbs_);
  // Invariant: gcd(a, b) is the gcd sought.
  for (;;) {
    if (compare(a, b) < 0) a.swap(b);
    if (b.empty()) return adopt(std::move(a));
    if (b.size() == 1) {
      strip_twos_of(b);
      const std::uint64_t w = b[0];
      const Natural rest = adopt(std::move(a));
      return Natural(std::gcd(w, rest.residue(w, inverse_mod_2_64(w))));
    }
    // a >= b, both of two limbs or more.
    const std::size_t shift = bit_length(a) - 62;
    std::int64_t x = bits_from(a, shift), y = bits_from(b, shift);
    std::int64_t ca = 1, cb = 0, cc = 0, cd = 1;  // (a, b) <- (ca a + cb b, cc a + cd b)
    while (y + cc > 0 && y + cd > 0) {
      const std::int64_t q = (x + ca) / (y + cc);
      if (q != (x + cb) / (y + cd)) break;
      const std::int64_t next_c = ca - q * cc, next_d = cb - q * cd, next_y = x - q * y;
      ca = cc, cb = cd, x = y;
      cc = next_c, cd = next_d, y = next_y;
    }
    if (cb == 0) {
      strip_twos_of(a);
      strip_twos_of(b);
      const int order = compare(a, b);
      if (order == 0) return adopt(std::move(a));
      if (order < 0) a.swap(b);
      subtract_and_halve(a, b);
      continue;
    }
    std::vector<std::uint64_t> next_a = combination(ca, a, cb, b);
    b = combination(cc, a, cd, b);
    a = std::move(next_a);
  }
}

Natural Natural::from_digits(std::string_view digits) {
  // Horner's rule over chunks of up to 19 digits, most significant first:
  // value = value * 10^k + chunk, with 10^19 < 2^64.
  constexpr std::size_t kChunk = 19;
  Natural result;
  result.limbs_.reserve(digits.size() / kChunk + 2);
  std::size_t at = 0;
  while (at < digits.size()) {
    const std::size_t length = at == 0 ? (digits.size() - 1) % kChunk + 1 : kChunk;
    std::uint64_t chunk = 0;
    std::uint64_t scale = 1;
    for (std::size_t k = 0; k < length; ++k) {
      chunk = chunk * 10 + static_cast<std::uint64_t>(digits[at + k] - '0');
      scale *= 10;
    }
    at += length;
    std::uint64_t carry = chunk;
    for (std::uint64_t& limb : result.limbs_) {
      const uint128 v = uint128{limb} * scale + carry;
      limb = static_cast<std::uint64_t>(v);
      carry = static_cast<std::uint64_t>(v >> 64);
    }
    if (carry != 0) result.limbs_.push_back(carry);
  }
  return result;
}

std::string Natural::to_decimal() const {
  if (limbs_.empty()) return "0";
  // Repeated division by 10^9 over 32-bit halves, so that every step is a
  // 64-bit division by a constant.
  constexpr std::uint64_t kBillion = 1000000000;
  std::vector<std::uint32_t> halves;
  halves.reserve(limbs_.size() * 2);
  for (std::uint64_t limb : limbs_) {
    halves.push_back(static_cast<std::uint32_t>(limb));
    halves.push_back(static_cast<std::uint32_t>(limb >> 32));
  }
  while (!halves.empty() && halves.back() == 0) halves.pop_back();
  std::vector<std::uint32_t> groups;  // nine digits each, least significant first
  while (!halves.empty()) {
    std::uint64_t r = 0;
    for (std::size_t i = halves.size(); i-- > 0;) {
      const std::uint64_t v = (r << 32) | halves[i];
      halves[i] = static_cast<std::uint32_t>(v / kBillion);
      r = v % kBillion;
    }
    groups.push_back(static_cast<std::uint32_t>(r));
    while (!halves.empty() && halves.back() == 0) halves.pop_back();
  }
  std::string text = std::to_string(groups.back());
  for (std::size_t i = groups.size() - 1; i-- > 0;) {
    std::string group = std::to_string(groups[i]);
    text.append(9 - group.size(), '0');
    text += group;
  }
  return text;
}

std::uint64_t Natural::strip_twos() {
  assert(!limbs_.empty());
  return strip_twos_of(limbs_);
}

std::uint64_t Natural::residue(std::uint64_t modulus, std::uint64_t inverse) const {
  std::uint64_t c = 0;
  for (std::uint64_t limb : limbs_) hensel_step(limb, c, modulus, inverse);
  return c;
}

// The same recurrence with c_0 = 0 and c_k = 0 (the division is exact): the
// q_i are the limbs of the quotient.
void Natural::divide_exact(std::uint64_t divisor, std::uint64_t inverse) {
  std::uint64_t c = 0;
  for (std::uint64_t& limb : limbs_) limb = hensel_step(limb, c, divisor, inverse);
  trim();
}

}  // namespace factor
