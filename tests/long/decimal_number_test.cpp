// The decimal number as typed: parsing, reading a line, writing, the
// remainder and quotient by a small divisor, against the digit model.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decimal_number.hpp"
#include "long_support.hpp"
#include "plain_long_model.hpp"
#include "stream_capture.hpp"

using factor::DecimalNumber;
using testing_support::capture;
using testing_support::Captured;

namespace {

using namespace long_testing;

// Parsing keeps leading zeros as digits, while division leaves a quotient without them: 007 counts
// three digits, and 007 / 7 becomes the single digit 1.
TEST(DecimalNumber, EdgeCasesOfTheOperations) {
  DecimalNumber n = parsed("12345");
  EXPECT_EQ(n.digit_count(), 5u);
  EXPECT_EQ(written(n), "12345");
  EXPECT_EQ(n.modulo(7), 4);

  n = parsed("007");
  EXPECT_EQ(n.digit_count(), 3u);
  EXPECT_EQ(written(n), "007");
  EXPECT_EQ(capture("",
                    [&](std::FILE*, std::FILE* out, std::FILE*) {
                      n.write(out);
                      return 0;
                    })
                .out,
            "007");
  EXPECT_FALSE(n.zero());
  EXPECT_EQ(n.modulo(7), 0);
  n.divide(7);
  EXPECT_EQ(n.digit_count(), 1u);
  EXPECT_EQ(written(n), "1");

  EXPECT_TRUE(parsed("000").zero());
  // 1000003 - 999983 = 20, so a divisor of six digits goes in just once.
  EXPECT_EQ(parsed("1000003").modulo(999983), 20);

  struct Division {
    const char* number;
    int divisor;
    const char* quotient;
  };
  // The quotients cover an exact division, a shrink to one digit, a dividend below its divisor (5
  // / 7 leaves one digit 0, not an empty number) and zeros inside the quotient: 999999 times
  // 1000001000001000 is the last dividend less 999.
  for (const Division& d :
       {Division{"1000", 8, "125"}, Division{"10", 10, "1"}, Division{"5", 7, "0"},
        Division{"1000000000000000000", 3, "333333333333333333"},
        Division{"999999999999999999999", 999999, "1000001000001000"}}) {
    n = parsed(d.number);
    n.divide(d.divisor);
    EXPECT_EQ(written(n), d.quotient) << d.number;
    EXPECT_EQ(n.digit_count(), std::string(d.quotient).size());
  }

  n = parsed("123abc");
  EXPECT_EQ(n.digit_count(), 3u);
  EXPECT_EQ(written(n), "123");
  // A text with no leading digit gives 100 and drops what n held before. The empty number counts
  // as zero, and dividing it leaves one digit.
  for (const char* bad : {"", "abc", " 1", "-1"}) {
    EXPECT_EQ(n.parse(bad), 100);
    EXPECT_EQ(n.digit_count(), 0u);
    EXPECT_TRUE(n.zero());
    EXPECT_EQ(n.modulo(7), 0);
    EXPECT_EQ(written(n), "");
    n.divide(7);
    EXPECT_EQ(n.digit_count(), 1u);
  }
}

TEST(DecimalNumber, ReadTakesDigitsThenALineFeed) {
  struct Line {
    std::string input;
    int status;
    std::string digits;
  };
  // Status 0 needs at least one digit with the line feed right after it; a carriage return or the
  // end of input fails. Digits read before the failure stay in n. The explicit length 4 keeps the
  // zero byte, and what follows it, in the input.
  for (const Line& line :
       {Line{"12345\n", 0, "12345"}, Line{"007\nrest", 0, "007"}, Line{"\n", 100, ""},
        Line{"12a\n", 100, "12"}, Line{"12\r\n", 100, "12"}, Line{"12", 100, "12"},
        Line{"", 100, ""}, Line{std::string("1\0002\n", 4), 100, "1"}, Line{" 5\n", 100, ""},
        Line{"+5\n", 100, ""}, Line{std::string(150, '9') + "\n", 0, std::string(150, '9')}}) {
    DecimalNumber n;
    const Captured got = capture(
        line.input, [&](std::FILE* in, std::FILE*, std::FILE* err) { return n.read(in, err); });
    EXPECT_EQ(got.status, line.status) << line.input;
    EXPECT_EQ(got.err, line.status == 0 ? "" : "Error: Chybny vstup!\n");
    EXPECT_EQ(written(n), line.digits);
  }
}

TEST(DecimalNumber, AgreesWithTheDigitModel) {
  std::mt19937_64 random(31);
  for (int round = 0; round < 400; ++round) {
    const std::string text = random_digits(random, 1 + random() % 60, true);
    DecimalNumber fast = parsed(text);
    model::Digits plain;
    ASSERT_EQ(model::parse(text.c_str(), plain), 0);
    // Each step divides the quotient of the last, so short numbers reach zero and go on being
    // divided. The remainder is compared first because divide overwrites the number.
    for (int step = 0; step < 6; ++step) {
      // Even steps draw from 2 to 21, odd ones from 2 to 999999.
      const int divisor = static_cast<int>(2 + random() % (step % 2 == 0 ? 20 : 999998));
      ASSERT_EQ(fast.modulo(divisor), model::modulo(plain, divisor)) << text << " % " << divisor;
      ASSERT_EQ(fast.zero(), model::zero(plain) == 1);
      fast.divide(divisor);
      model::divide(plain, divisor);
      ASSERT_EQ(fast.digit_count(), static_cast<std::size_t>(plain.digit_count)) << text;
      ASSERT_EQ(written(fast), written(plain)) << text;
    }
  }
}

}  // namespace
