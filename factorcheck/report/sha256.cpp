// SHA-256 the plain way: the message padded to 64-byte blocks, each block
// expanded to 64 words and mixed into the eight state words by 64 rounds.
#include "sha256.hpp"

#include <algorithm>

namespace factor::check {
namespace {

// One constant per round, added in mix_block at the round's index. Changing a single digit changes
// the digests, and with them the cache's keys and the page's script and style hashes.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be from 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one 64-byte block into state.
void mix_block(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
  std::uint32_t w[64];
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t* word = block + 4 * i;
    // Big-endian whatever the host's byte order: 61 62 63 80 becomes 0x61626380. Each byte is
    // widened first, so that the shift by 24 happens in unsigned 32-bit arithmetic.
    w[i] = std::uint32_t{word[0]} << 24 | std::uint32_t{word[1]} << 16 |
           std::uint32_t{word[2]} << 8 | std::uint32_t{word[3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // Reads words up to 16 places back, so the words must be filled in ascending order. The sums
    // wrap modulo 2^32, as the algorithm requires.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::array<std::uint32_t, 8> v = state;  // a, b, c, d, e, f, g, h
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
    const std::uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const std::uint32_t t1 = v[7] + s1 + choose + kRound[i] + w[i];
    const std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
    const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    // The sums above need the old values, so they are computed before this shift. Moving from the
    // top down keeps each value until it is copied; afterwards v[4] holds the old v[3], to which
    // t1 is added.
    for (int j = 7; j > 0; --j) v[j] = v[j - 1];
    v[4] += t1;
    v[0] = t1 + s0 + majority;
  }
  for (int j = 0; j < 8; ++j) state[j] += v[j];
}

}  // namespace

Sha256& Sha256::update(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t at = 0;
  // Invariant: the first length_ bytes are mixed in but the last
  // length_ % 64, which wait in block_.
  while (at < text.size()) {
    const std::size_t held = length_ % 64;
    // Takes no more than fills the block: with 60 bytes held and 10 given, 4 complete and mix the
    // block, and the next turn stores 6 at its start.
    const std::size_t take = std::min<std::size_t>(64 - held, text.size() - at);
    for (std::size_t i = 0; i < take; ++i) block_[held + i] = bytes[at + i];
    at += take;
    length_ += take;
    if (length_ % 64 == 0) mix_block(state_, block_.data());
  }
  return *this;
}

std::array<std::uint8_t, 32> Sha256::finish() {
  // The tail, the bit 1, zeros, and the length in bits: one block or two.
  const std::uint64_t bits = length_ * 8;
  std::uint8_t pad[72] = {0x80};
  const std::size_t held = length_ % 64;
  // Counts the 0x80 byte too, and makes held + zeros + 8 a multiple of 64. With 3 held, 53 + 8
  // fills one block; with 60 held, 60 + 8 reaches 128, two blocks. The largest case, 56 held,
  // needs 64 + 8 bytes, exactly the size of pad.
  const std::size_t zeros = held < 56 ? 56 - held : 120 - held;
  for (int i = 0; i < 8; ++i) pad[zeros + 7 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  // Ends on a block boundary, so the last block is mixed in before state_ is read.
  update(std::string_view(reinterpret_cast<const char*>(pad), zeros + 8));
  std::array<std::uint8_t, 32> digest{};
  for (int j = 0; j < 8; ++j) {
    for (int k = 0; k < 4; ++k)
      digest[4 * j + k] = static_cast<std::uint8_t>(state_[j] >> (24 - 8 * k));
  }
  return digest;
}

std::array<std::uint8_t, 32> sha256(std::string_view text) {
  return Sha256().update(text).finish();
}

std::string sha256_hex(std::string_view text) { return hex_digits(sha256(text)); }

std::string hex_digits(const std::array<std::uint8_t, 32>& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : digest) {
    // High half first, and both halves written even when zero, so 0x0f gives "0f" and the length
    // stays at 64.
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string base64(const std::uint8_t* bytes, std::size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Invariant: text holds the digits of the first at bytes, at a multiple of 3.
  for (std::size_t at = 0; at < size; at += 3) {
    // Three bytes form 24 bits, read as four 6-bit digits; absent bytes count as zero and their
    // digits become '='. The single byte 0x4d gives digits 19 and 16, hence "TQ==".
    std::uint32_t group = std::uint32_t{bytes[at]} << 16;
    if (at + 1 < size) group |= std::uint32_t{bytes[at + 1]} << 8;
    if (at + 2 < size) group |= bytes[at + 2];
    text += kDigits[group >> 18];
    text += kDigits[(group >> 12) & 63];
    text += at + 1 < size ? kDigits[(group >> 6) & 63] : '=';
    text += at + 2 < size ? kDigits[group & 63] : '=';
  }
  return text;
}

std::string csp_hash(std::string_view text) {
  const std::array<std::uint8_t, 32> digest = sha256(text);
  // 32 bytes make ten full groups and one of two bytes: 44 characters, the last one '='.
  return "'sha256-" + base64(digest.data(), digest.size()) + "'";
}

}  // namespace factor::check
