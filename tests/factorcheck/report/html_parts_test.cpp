// The web page's pure parts: SHA-256 and base64 (which name the page's own
// script and style in its Content-Security-Policy), the escaping of
// solutions' text, and the chart's escaping and figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html_chart.hpp"
#include "html_text.hpp"
#include "sha256.hpp"

namespace {

using factor::check::base64;
using factor::check::csp_hash;
using factor::check::hex_digits;
using factor::check::html_text;
using factor::check::Sha256;
using factor::check::sha256_hex;

std::string hex(std::string_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : factor::check::sha256(text)) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The FIPS 180-4 examples and the lengths at which the padding takes a
// second block (55, 56 and 64 bytes), against sha256sum.
TEST(Sha256, MatchesTheKnownDigestsAcrossTheBlockBoundaries) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(c.text), c.digest) << c.text.size() << " bytes";
}

// Given in two pieces split anywhere (each side of a block's end), or
// byte by byte, the digest is the whole text's.
TEST(Sha256, PiecesGiveTheWholeTextsDigest) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>(i * 7 + 1);
  const std::string whole = sha256_hex(text);
  EXPECT_EQ(whole, hex(text));
  for (std::size_t split = 0; split <= text.size(); ++split) {
    Sha256 pieces;
    pieces.update(std::string_view(text).substr(0, split))
        .update(std::string_view(text).substr(split));
    EXPECT_EQ(hex_digits(pieces.finish()), whole) << split;
  }
  Sha256 bytes;
  for (const char c : text) bytes.update(std::string_view(&c, 1));
  EXPECT_EQ(hex_digits(bytes.finish()), whole);
}

TEST(Base64, PadsEachLengthOfTheLastGroup) {
  const std::uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a', 'r', 0xff};
  const char* const expected[] = {"",         "Zg==",     "Zm8=",     "Zm9v",
                                  "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy", "Zm9vYmFy/w=="};
  for (std::size_t n = 0; n <= sizeof bytes; ++n) EXPECT_EQ(base64(bytes, n), expected[n]) << n;
  EXPECT_EQ(csp_hash("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(HtmlText, EscapesMarkupQuotesControlsAndInvalidBytes) {
  const struct {
    std::string raw;
    std::string escaped;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & b \"c\" 'd'", "a &amp; b &quot;c&quot; &#39;d&#39;"},
      {"&amp;", "&amp;amp;"},
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {std::string("nul\0esc\x1b del\x7f", 13),
       "nul\xef\xbf\xbd"
       "esc\xef\xbf\xbd del\xef\xbf\xbd"},
      {"\xc3\xa1 \xc3", "\xc3\xa1 \xef\xbf\xbd"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(html_text(c.raw), c.escaped) << c.raw;
}

TEST(TimesChart, EscapesItsNamesAndMarksALowerBoundAndAnEarlyEnd) {
  EXPECT_EQ(factor::check::times_chart({}), "");
  const std::string chart = factor::check::times_chart(
      {{"<b>&", 2.5, true, 1.25, 0.05, ""}, {"plain", 0, false, 0, 0, ""}});
  EXPECT_EQ(chart.find("<b>"), std::string::npos);
  EXPECT_NE(chart.find("&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_NE(chart.find("&gt;= 2.50 s"), std::string::npos);
  EXPECT_NE(chart.find("1.25 s"), std::string::npos);
  EXPECT_NE(chart.find("50.0 ms"), std::string::npos);
  EXPECT_EQ(chart.find("nan"), std::string::npos);  // no scale from an all-zero row
  EXPECT_EQ(chart.find("bar-early"), std::string::npos);
  // A run that failed before its work was done is drawn as such.
  const std::string early =
      factor::check::times_chart({{"large_hard", 0.01, false, 1.25, 0.05, "ended early: <x>"}});
  EXPECT_NE(early.find("class=\"bar-solution bar-early\""), std::string::npos) << early;
  EXPECT_NE(early.find("10.0 ms (ended early: &lt;x&gt;)"), std::string::npos) << early;
}

}  // namespace
