// UTF-8 validation: each sequence checked for its length, its continuation
// bytes, overlong forms, surrogates and the end of Unicode.
#include "utf8.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace factor::check {
namespace {

// The ranges of unseen code points, in order.
constexpr std::pair<unsigned, unsigned> kUnseen[] = {
    {0x80, 0xa0},     {0xad, 0xad},       {0x34f, 0x34f},    {0x61c, 0x61c},   {0x115f, 0x1160},
    {0x1680, 0x1680}, {0x180e, 0x180e},   {0x2000, 0x200f},  {0x2028, 0x202f}, {0x205f, 0x206f},
    {0x3000, 0x3000}, {0x3164, 0x3164},   {0xfe00, 0xfe0f},  {0xfeff, 0xfeff}, {0xffa0, 0xffa0},
    {0xfff0, 0xfffb}, {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff}};

}  // namespace

// The lead byte alone fixes the length and the smallest code point that length may carry; the
// bytes after it are then decoded and the value is held against that minimum.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned min = 0;
  if (lead < 0x80) return 1;
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII; a stray
  // continuation byte (0x80 to 0xbf) ends in the last branch.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a truncated sequence.
  if (at + length > text.size()) return 0;
  // Keeps the lead's payload bits: for C3 A9 the mask is 0x1f, leaving 3, and the loop makes (3 <<
  // 6) | 0x29 = 0xe9.
  unsigned code = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

unsigned code_point(std::string_view text, std::size_t at, std::size_t length) {
  unsigned code = static_cast<unsigned char>(text[at]) & (0x7fu >> length);
  for (std::size_t i = 1; i < length; ++i)
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3fu);
  return code;
}

// Both ends of a range count, so 0x200f is unseen and 0x2010 is not.
bool unseen(unsigned code) {
  return std::any_of(std::begin(kUnseen), std::end(kUnseen), [&](const auto& range) {
    return code >= range.first && code <= range.second;
  });
}

std::string valid_utf8(std::string_view text) {
  std::string valid;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(text, i);
    valid += length == 0 ? std::string_view("\xef\xbf\xbd") : text.substr(i, length);
    // Skipping one byte after a failure keeps what follows: E2 41 gives U+FFFD, then "A".
    i += length == 0 ? 1 : length;
  }
  return valid;
}

}  // namespace factor::check
