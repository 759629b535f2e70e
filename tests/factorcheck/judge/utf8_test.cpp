// UTF-8 cleaning at the bounds of each length: the smallest and largest
// code point of each pass as they are, one below the smallest (overlong)
// and the surrogates and beyond U+10FFFF become U+FFFD byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "utf8.hpp"

namespace {

struct Utf8Case {
  std::string name;
  std::string text;
  std::string cleaned;
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, KeepsValidSequencesAndReplacesEveryOtherByte) {
  EXPECT_EQ(factor::check::valid_utf8(GetParam().text), GetParam().cleaned);
}

const std::string kBad = "\xef\xbf\xbd";  // U+FFFD
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8,
    testing::Values(Utf8Case{"ascii", std::string("a\0\x7f", 3), std::string("a\0\x7f", 3)},
                    Utf8Case{"two_smallest", "\xc2\x80", "\xc2\x80"},  // U+0080
                    Utf8Case{"two_largest", "\xdf\xbf", "\xdf\xbf"},   // U+07FF
                    Utf8Case{"two_overlong", "\xc1\xbf", kBad + kBad},
                    Utf8Case{"three_smallest", "\xe0\xa0\x80", "\xe0\xa0\x80"},  // U+0800
                    Utf8Case{"three_overlong", "\xe0\x9f\xbf", kBad + kBad + kBad},
                    Utf8Case{"three_largest", "\xef\xbf\xbf", "\xef\xbf\xbf"},  // U+FFFF
                    Utf8Case{"before_surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
                    Utf8Case{"surrogate_first", "\xed\xa0\x80", kBad + kBad + kBad},
                    Utf8Case{"surrogate_last", "\xed\xbf\xbf", kBad + kBad + kBad},
                    Utf8Case{"four_smallest", "\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},  // U+10000
                    Utf8Case{"four_overlong", "\xf0\x8f\xbf\xbf", kBad + kBad + kBad + kBad},
                    Utf8Case{"four_largest", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF
                    Utf8Case{"beyond_unicode", "\xf4\x90\x80\x80", kBad + kBad + kBad + kBad},
                    // no lead from 0xf5 on, though its bits would make U+10000
                    Utf8Case{"lead_f8", "\xf8\x90\x80\x80", kBad + kBad + kBad + kBad},
                    Utf8Case{"cut_short", "\xe0\xa0", kBad + kBad},
                    Utf8Case{"continuation_alone", "\x80z", kBad + "z"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

}  // namespace
