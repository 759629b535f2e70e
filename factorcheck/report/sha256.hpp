// SHA-256 (FIPS 180-4) of a text (whole, or piece by piece), in hex (the
// cache's keys and digests), and in the base64 form that a
// Content-Security-Policy names an inline script or style by
// ("'sha256-BASE64'"): the web page's own script and style are allowed by
// their hashes, so that nothing else on the page can run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace factor::check {

// The digest of bytes given piece by piece (a file as it is read):
// Sha256().update(a).update(b).finish() is sha256(a + b). finish() once.
class Sha256 {
 public:
  Sha256& update(std::string_view text);
  std::array<std::uint8_t, 32> finish();

 private:
  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> block_{};
  std::uint64_t length_ = 0;  // bytes given
};

// The 32 bytes of the digest of text.
std::array<std::uint8_t, 32> sha256(std::string_view text);

// A digest in 64 lowercase hexadecimal digits, and text's digest so.
std::string hex_digits(const std::array<std::uint8_t, 32>& digest);
std::string sha256_hex(std::string_view text);

// bytes in base64 (RFC 4648, with '=' padding).
std::string base64(const std::uint8_t* bytes, std::size_t size);

// The source expression that allows the inline element whose text is text:
// 'sha256-BASE64' with its quotes.
std::string csp_hash(std::string_view text);

}  // namespace factor::check
