// SHA-256 (FIPS 180-4) of a text, in the base64 form that a
// Content-Security-Policy names an inline script or style by
// ("'sha256-BASE64'"): the web page's own script and style are allowed by
// their hashes, so that nothing else on the page can run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace factor::check {

// The 32 bytes of the digest of text.
std::array<std::uint8_t, 32> sha256(std::string_view text);

// bytes in base64 (RFC 4648, with '=' padding).
std::string base64(const std::uint8_t* bytes, std::size_t size);

// The source expression that allows the inline element whose text is text:
// 'sha256-BASE64' with its quotes.
std::string csp_hash(std::string_view text);

}  // namespace factor::check
