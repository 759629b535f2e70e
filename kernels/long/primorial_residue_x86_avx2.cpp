// The primorial's residue modulo a long odd number: Montgomery's reduction of
// P, digit by digit from the lowest, with the multiples of the modulus
// added in 64-bit vector lanes (AVX2) and their carries left for later.
//
// Digits are of 26 bits (beta = 2^26), so that a product of two digits is
// below 2^52 and a lane can take 4,095 of them before it could wrap.
//
// The modulus is not n itself but N = c n with c = -n^-1 mod beta^8, so
// that N == -1 (mod beta^8). Then eight steps at once are simple: with Q
// the low eight digits of the accumulator A (its lanes' carries carried
// through them), A + Q N = (A - Q) + Q (N + 1) is divisible by beta^8, and
//   (A + Q N) / beta^8 = floor(A / beta^8) + Q N',  N' = (N + 1) / beta^8,
// so a block needs no quotient chain, only the carries through its low
// lanes, and one pass over the window adds sum_t q_t N' beta^t. A value
// congruent to P times a unit modulo N is one modulo n too.
//
// Each block adds P's next eight digits to the accumulator's low lanes and
// drops them: after all S digits, A = (P + M N) / beta^S for some M, so
// A == P beta^-S (mod N), and A <= N. The next block's digits are found as
// soon as the pass has updated their lanes, so that the carries' chain
// overlaps the rest of the pass.
#include "primorial_residue_x86_avx2.hpp"

#if FACTOR_X86_AVX2
#include <algorithm>
#include <cassert>
#include <cstring>

#include "primorial_digits.hpp"
#include "word_arithmetic.hpp"
#include "x86_intrinsics.hpp"

namespace factor {
namespace {

constexpr int kBits = kPrimorialDigitBits;
constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
// A lane takes one product below 2^52 per digit of N, a digit of P and a
// carry below 2^39: it cannot wrap while N has at most this many digits.
constexpr std::size_t kMaxDigits = 4000;
constexpr uint128 kLargestProduct = uint128{kMask} * kMask;
static_assert(uint128{kMaxDigits} * kLargestProduct + kMask + (std::uint64_t{1} << 39) <=
              UINT64_MAX);

// The digits of a number given in 64-bit limbs.
std::vector<std::uint64_t> digits_of(std::span<const std::uint64_t> limbs) {
  std::vector<std::uint64_t> digits;
  uint128 window = 0;
  int held = 0;
  for (const std::uint64_t limb : limbs) {
    window |= uint128{limb} << held;
    held += 64;
    while (held >= kBits) {
      digits.push_back(static_cast<std::uint64_t>(window) & kMask);
      window >>= kBits;
      held -= kBits;
    }
  }
  if (held > 0) digits.push_back(static_cast<std::uint64_t>(window));
  while (!digits.empty() && digits.back() == 0) digits.pop_back();
  return digits;
}

// The 64-bit limbs of sum_j lanes[j] beta^j, for lanes that may exceed a
// digit: the carries are propagated first, then the digits packed.
std::vector<std::uint64_t> limbs_of(std::span<const std::uint64_t> lanes) {
  std::vector<std::uint64_t> digits;
  uint128 carry = 0;
  for (const std::uint64_t lane : lanes) {
    carry += lane;
    digits.push_back(static_cast<std::uint64_t>(carry) & kMask);
    carry >>= kBits;
  }
  for (; carry != 0; carry >>= kBits) digits.push_back(static_cast<std::uint64_t>(carry) & kMask);
  std::vector<std::uint64_t> limbs((digits.size() * kBits + 63) / 64, 0);
  for (std::size_t j = 0; j < digits.size(); ++j) {
    const std::size_t at = j * kBits;
    limbs[at / 64] |= digits[j] << (at % 64);
    if (at % 64 + kBits > 64) limbs[at / 64 + 1] |= digits[j] >> (64 - at % 64);
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return limbs;
}

constexpr std::size_t kBlock = 8;     // steps per pass over the window
constexpr std::size_t kSlide = 1024;  // steps between moves of the window

// The low kBlock digits of the accumulator: a, its low lanes, with every
// earlier block's products in; y, P's digits for them; carry, the carry
// into a[0], updated to the carry out of the block.
void block_digits(const std::uint64_t* a, const std::uint32_t* y, std::uint64_t& carry,
                  std::uint64_t (&q)[kBlock]) {
#pragma GCC unroll 8
  for (std::size_t t = 0; t < kBlock; ++t) {
    const std::uint64_t v = a[t] + y[t] + carry;
    q[t] = v & kMask;
    carry = v >> kBits;
  }
}

// lanes[0, 4 count) += sum_t q_t shifted[t][...]: shifted[t] holds the
// digits of N' moved up by t lanes, so that lane j takes q_t N'_(j - t).
FACTOR_TARGET("avx2")
void add_multiples(std::uint64_t* lanes, std::size_t count, const __m256i (&q)[kBlock],
                   const std::uint64_t* shifted, std::size_t stride) {
  for (std::size_t c = 0; c < count; ++c, lanes += 4, shifted += 4) {
    __m256i acc = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
#pragma GCC unroll 8
    for (std::size_t t = 0; t < kBlock; ++t) {
      const __m256i digits =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(shifted + t * stride));
      acc = _mm256_add_epi64(acc, _mm256_mul_epu32(q[t], digits));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
  }
}

// A 64-byte aligned array of zeros.
class Lanes {
 public:
  explicit Lanes(std::size_t count) : storage_(count + 8, 0) {}
  std::uint64_t* data() {
    const auto at = reinterpret_cast<std::uintptr_t>(storage_.data());
    return storage_.data() + ((64 - at % 64) % 64) / sizeof(std::uint64_t);
  }

 private:
  std::vector<std::uint64_t> storage_;
};

FACTOR_TARGET("avx2")
std::vector<std::uint64_t> residue_of_digits(const std::vector<std::uint64_t>& n_digits) {
  // c = -n^-1 mod beta^kBlock, digit by digit: the quotients of
  // Montgomery's reduction of 1 by n. They leave t = 1 + c n, whose low
  // kBlock digits vanish, so N' is what is above them.
  const std::size_t m = n_digits.size();
  const std::uint64_t minus_inverse = (0 - inverse_mod_2_64(n_digits[0])) & kMask;
  std::vector<std::uint64_t> t(m + kBlock, 0);
  t[0] = 1;
  for (std::size_t k = 0; k < kBlock; ++k) {
    const std::uint64_t q = (t[k] * minus_inverse) & kMask;  // t[k] is a digit here
    for (std::size_t j = 0; j < m; ++j) t[k + j] += q * n_digits[j];
    // Carries up through what q n touched: t[k + 1] is a digit again, and
    // each lane holds at most a digit and one product meanwhile.
    for (std::size_t j = k; j < k + m; ++j) {
      t[j + 1] += t[j] >> kBits;
      t[j] &= kMask;
    }
    assert(t[k] == 0);
  }
  // 1 + c n < beta^(kBlock + m): its digits end at t's top.
  std::vector<std::uint64_t> big(t.begin() + kBlock, t.end());  // N'
  while (!big.empty() && big.back() == 0) big.pop_back();
  // The pass covers lane kBlock + x for the x where a product q_t N'_(x - t)
  // can land: x < N' digits + kBlock - 1.
  const std::size_t chunks = (big.size() + kBlock - 1 + 3) / 4;
  const std::size_t stride = 4 * chunks + 4;
  Lanes shifted_store(kBlock * stride);
  std::uint64_t* const shifted = shifted_store.data();
  for (std::size_t k = 0; k < kBlock; ++k) {
    for (std::size_t x = k; x < stride && x - k < big.size(); ++x)
      shifted[k * stride + x] = big[x - k];
  }
  // P's digits, read in place; the last block's, padded with zeros.
  const std::span<const std::uint32_t> p = primorial_digits();
  const std::size_t steps = (p.size() + kBlock - 1) / kBlock * kBlock;
  std::uint32_t tail[kBlock] = {};
  std::copy(p.begin() + static_cast<std::ptrdiff_t>(steps - kBlock), p.end(), tail);
  const auto digits_at = [&](std::size_t i) {
    return i + kBlock <= p.size() ? p.data() + i : tail;
  };
  const std::size_t span = 4 * chunks + 2 * kBlock;  // lanes a block can touch
  Lanes window_store(kSlide + span + kBlock);
  std::uint64_t* const window = window_store.data();
  std::size_t base = 0;  // the step whose lane is window[0]
  std::uint64_t carry = 0;
  std::uint64_t q[kBlock];
  block_digits(window, digits_at(0), carry, q);
  for (std::size_t i = 0; i < steps; i += kBlock) {
    if (i - base >= kSlide) {
      std::memmove(window, window + (i - base), span * sizeof(std::uint64_t));
      std::fill(window + span, window + kSlide + span + kBlock, 0);
      base = i;
    }
    std::uint64_t* const a = window + (i - base);
    __m256i broadcast[kBlock];
    for (std::size_t step = 0; step < kBlock; ++step)
      broadcast[step] = _mm256_set1_epi64x(static_cast<long long>(q[step]));
    // The next block's lanes first, then its digits, then the rest.
    static_assert(kBlock == 8, "the next block's lanes are the pass's first two chunks");
    add_multiples(a + kBlock, 2, broadcast, shifted, stride);
    if (i + kBlock < steps) block_digits(a + kBlock, digits_at(i + kBlock), carry, q);
    add_multiples(a + kBlock + 8, chunks - 2, broadcast, shifted + 8, stride);
  }
  // A = carry + sum_j window[j] beta^j from the last step on.
  std::uint64_t* const rest = window + (steps - base);
  std::vector<std::uint64_t> value(rest, rest + 4 * chunks + kBlock);
  value[0] += carry;
  return limbs_of(value);
}

}  // namespace

bool vector_residue_fits(std::span<const std::uint64_t> n) {
  // N' = (c n + 1) / beta^8 <= n, since c < beta^8: N' has no more digits
  // than n, and the one digit more allowed here is slack.
  return (64 * n.size() + kBits - 1) / kBits + 1 <= kMaxDigits;
}

std::vector<std::uint64_t> primorial_residue_by_vector(std::span<const std::uint64_t> n) {
  assert(n.size() >= 2 && n[0] % 2 == 1 && n.back() != 0 && vector_residue_fits(n));
  assert(x86_avx2_available());
  return residue_of_digits(digits_of(n));
}

}  // namespace factor

#endif  // FACTOR_X86_AVX2
