// The edge-case tables and the large instances. The edge cases sit at every
// boundary of the assignment: 1 and 2, the largest prime below 1,000,000 and
// the smallest above, their squares and products, exponents, cofactors with
// and without small factors, the largest values each program takes, the
// reading rules, invalid input after valid numbers, and a missing terminator.
#include "check_cases.hpp"

#include <algorithm>
#include <cstdint>
#include <random>

#include "decimal_product.hpp"
#include "prime_table.hpp"
#include "word_primality.hpp"

namespace factor::check {
namespace {

// Fills in the kind and the seed 0, so that a row of the tables gives its name, description and
// input, and the open points when it touches one.
CheckCase edge(std::string name, std::string description, std::string input,
               OpenPoints open_points = 0) {
  return {CaseKind::edge, std::move(name), std::move(description), std::move(input), 0,
          open_points};
}

// For the cases in which one number can have both prime factors below 1,000,000 and a cofactor
// left over, such as 999983 x 1000003.
constexpr OpenPoints kCofactorForm = bit(OpenPoint::factors_and_cofactor);

// The cases that both programs share, at the start of both tables.
std::vector<CheckCase> shared_edge_cases() {
  // These inputs must suit both reading rules. Each number stands alone on its line without
  // blanks, signs or leading zeros, and the 0 has its line feed, because the long table counts
  // blanks and signs as invalid where the word table accepts them.
  return {
      edge("one", "the number 1: its header line, then the line 1", "1\n0\n"),
      edge("two", "2, the smallest prime", "2\n0\n"),
      edge("exponents", "prime powers and exponents: 4, 12, 360, 1024, 999999, 1000000",
           "4\n12\n360\n1024\n999999\n1000000\n0\n"),
      edge("largest_table_prime", "999983, the largest prime below 1,000,000", "999983\n0\n"),
  };
}

// Values here stay within the signed 64-bit range except in huge_value_saturates. 2^62 and 3^39
// are the highest powers of 2 and 3 that fit: 2^63 is one past the largest value, and 3^40 is
// about 1.2 x 10^19. 1000003^2 is the smallest composite number without a prime factor below
// 1,000,000.
std::vector<CheckCase> word_edge_cases() {
  std::vector<CheckCase> cases = shared_edge_cases();
  // White space of every kind separates numbers here, so "5 6 7 0" without a line feed is complete
  // input, while the long table has a 0 without its line feed as invalid. The invalid inputs
  // mostly put good numbers first, which shows whether their reports still appear before the
  // error.
  cases.insert(
      cases.end(),
      {
          edge("cofactor_prime",
               "1000003, the smallest prime above 1,000,000: the line 1 x 1000003", "1000003\n0\n"),
          edge("square_of_largest_table_prime", "999966000289 = 999983^2", "999966000289\n0\n"),
          edge("product_across_the_bound",
               "999985999949 = 999983 x 1000003: a factor and a cofactor", "999985999949\n0\n",
               kCofactorForm),
          edge("cofactor_after_small_factors",
               "2000006 = 2 x 1000003 and 12000036 = 2^2 x 3 x 1000003", "2000006\n12000036\n0\n",
               kCofactorForm),
          edge("square_cofactor",
               "1000006000009 = 1000003^2: a composite cofactor, 1 x 1000006000009",
               "1000006000009\n0\n"),
          edge("two_large_primes", "1000036000099 = 1000003 x 1000033: a composite cofactor",
               "1000036000099\n0\n"),
          edge("power_of_two", "4611686018427387904 = 2^62", "4611686018427387904\n0\n"),
          edge("power_of_three", "4052555153018976267 = 3^39", "4052555153018976267\n0\n"),
          edge("largest_value", "9223372036854775807 = 2^63 - 1, the largest signed 64-bit value",
               "9223372036854775807\n0\n"),
          edge("largest_prime_value", "9223372036854775783, the largest prime below 2^63",
               "9223372036854775783\n0\n"),
          edge("semiprime_near_the_top", "9223371994482243049 = 3037000493^2",
               "9223371994482243049\n0\n"),
          edge("huge_value_saturates",
               "99999999999999999999, beyond the signed 64-bit range: read as "
               "9223372036854775807, or invalid input",
               "99999999999999999999\n0\n", bit(OpenPoint::out_of_range)),
          edge("white_space",
               "numbers between blanks, tabs, CR, vertical tabs, form feeds, empty lines",
               " \t12\r\n\n\v5\f  7\t\n0\n"),
          edge("several_per_line", "5 6 7 0 on one line", "5 6 7 0"),
          edge("signs_and_leading_zeros", "+12, 0012 and -0 (the terminator)", "+12 0012 -0\n"),
          edge("terminator_alone", "only the line 0: no output, status 0", "0\n"),
          edge("text_after_terminator", "input after the 0 is never read", "12\n0\nabc\n"),
          edge("hexadecimal_prefix", "0x10 reads as 0 and ends the run", "0x10\n"),
          edge("trailing_characters", "12abc: the report of 12, then invalid input", "12abc\n0\n"),
          edge("negative_after_numbers", "-5 after two numbers: two reports, then invalid input",
               "12\n7\n-5\n0\n"),
          edge("letter_after_numbers", "a letter after two numbers", "12\n7\nx\n0\n"),
          edge("lone_sign", "a sign without digits", "12\n+\n0\n"),
          edge("decimal_point", "a number that starts with a point", "12\n.5\n0\n"),
          edge("empty_input", "no input at all: invalid", ""),
          edge("only_white_space", "white space only: invalid", " \n\t\n"),
          edge("missing_terminator", "numbers without the terminating 0", "12\n7\n"),
      });
  return cases;
}

std::vector<CheckCase> long_edge_cases() {
  // A 1 and 99 zeros, which is 10^99, a number of exactly 100 digits.
  const std::string hundred_digits = "1" + std::string(99, '0');
  std::vector<CheckCase> cases = shared_edge_cases();
  // Here a line is a number only if it holds digits alone and ends in a line feed, so the invalid
  // cases each break that in one way. The nul_byte input needs its explicit length of 8: built
  // from the literal alone, the string would stop at the NUL and lose the rest. In
  // long_with_cofactor, 1, 59 zeros and 7 make the 61 digits of 10^60 + 7, and 39 more zeros bring
  // it to 100.
  cases.insert(
      cases.end(),
      {
          edge("twice_the_largest_table_prime", "1999966 = 2 x 999983", "1999966\n0\n"),
          edge("cofactor_prime",
               "1000003, the smallest prime above 1,000,000: the line 1 x 1000003", "1000003\n0\n"),
          edge("square_of_largest_table_prime", "999966000289 = 999983^2", "999966000289\n0\n"),
          edge("product_across_the_bound",
               "999985999949 = 999983 x 1000003: a factor and a cofactor", "999985999949\n0\n",
               kCofactorForm),
          edge("square_cofactor", "1000006000009 = 1000003^2: a composite cofactor",
               "1000006000009\n0\n"),
          edge("leading_zeros", "02 and 007: the header keeps the zeros as typed", "02\n007\n0\n"),
          edge("one_with_a_leading_zero", "01: the value 1 typed with a leading zero", "01\n0\n",
               bit(OpenPoint::one_with_zeros)),
          edge("one_with_leading_zeros", "001 and 0001 after 7: the value 1 with leading zeros",
               "7\n001\n0001\n0\n", bit(OpenPoint::one_with_zeros)),
          edge("leading_zeros_and_cofactor",
               "0001000003: no factor below 1,000,000, the cofactor as typed", "0001000003\n0\n"),
          edge("zeros_as_terminator", "the line 000 ends the run like 0", "12\n000\n"),
          edge("two_to_the_64_minus_1", "18446744073709551615 = 2^64 - 1",
               "18446744073709551615\n0\n", kCofactorForm),
          edge("two_to_the_64", "18446744073709551616 = 2^64", "18446744073709551616\n0\n"),
          edge("two_to_the_64_plus_1", "18446744073709551617 = 274177 x 67280421310721",
               "18446744073709551617\n0\n", kCofactorForm),
          edge("largest_prime_below_2_to_the_64", "18446744073709551557: a cofactor of one word",
               "18446744073709551557\n0\n"),
          edge("hundred_digits", "10^99, 100 digits: 2^99 x 5^99", hundred_digits + "\n0\n"),
          edge("long_with_cofactor",
               "10^39 x (10^60 + 7), 100 digits: a long number with a long cofactor",
               "1" + std::string(59, '0') + "7" + std::string(39, '0') + "\n0\n", kCofactorForm),
          edge(
              "two_hundred_digits",
              "3^400 (191 digits) and 2^600 (181 digits): factorized, or invalid input at the "
              "first",
              "705507910865533257124642715759347962165079496127873157628712232092620855515829341565"
              "792985294471341581549523348253559118669297930718245666941450844545352570279602853237"
              "60313192443283334088001\n"
              "414951556888099295851240786369116115101244623224243689999565732969065281141290814639"
              "970704894710379428819788661130078918239515107541177530788687483411396368706118180340"
              "1509523685376\n0\n",
              bit(OpenPoint::long_line)),
          edge("empty_line", "an empty line after a number: invalid", "12\n\n0\n"),
          edge("trailing_blank", "a blank after the digits: invalid", "12\n5 \n0\n"),
          edge("leading_blank", "a blank before the digits: invalid", "12\n 5\n0\n"),
          edge("plus_sign", "a sign before the digits: invalid", "12\n+5\n0\n"),
          edge("two_numbers_on_a_line", "5 7 on one line: invalid", "12\n5 7\n0\n"),
          edge("letter_after_digits", "12a: invalid, nothing printed for it", "7\n12a\n0\n"),
          edge("crlf_line_ends", "a line ended by CR LF: invalid", "12\r\n0\r\n"),
          edge("nul_byte", "a NUL byte in a line: invalid", std::string("12\n3\0\n0\n", 8)),
          edge("terminator_without_line_feed", "0 without its line feed: invalid", "12\n0"),
          edge("last_line_without_line_feed", "a number without its line feed at the end",
               "12\n34"),
          edge("text_after_terminator", "lines after the 0 are never read", "12\n0\nabc\n"),
          edge("empty_input", "no input at all: invalid", ""),
          edge("missing_terminator", "numbers without the terminating 0", "12\n7\n"),
      });
  return cases;
}

// Products of random primes of the table: numbers that factor completely.
class Numbers {
 public:
  // All draws come from this one engine, whose sequence the C++ standard fixes for a given seed.
  // The order of the calls is therefore part of the result: one draw added, dropped or moved
  // changes the numbers after it for the same seed.
  explicit Numbers(unsigned seed) : random_(seed) {}

  // From 0 to bound - 1; bound must not be 0. A plain remainder gives the same value with every
  // standard library, which std::uniform_int_distribution does not promise.
  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
  // Each position in the table is equally likely, so most draws are six-digit primes: close to
  // nine in ten of the primes below 1,000,000 lie above 100,000.
  std::uint64_t table_prime() {
    const auto primes = build_prime_table();
    return primes[below(primes.size())];
  }
  // A table prime below 10^digits (digits from 1).
  std::uint64_t table_prime_of_at_most(std::size_t digits) {
    // From six digits on the bound takes in the whole table. Returning here also keeps bound
    // within 32 bits, since the loop below multiplies by 10 at most five times.
    if (digits >= 6) return table_prime();
    std::uint32_t bound = 1;
    while (digits-- > 0) bound *= 10;
    const auto primes = build_prime_table();
    // The first prime not below bound, so the primes before it are the choices. For digits = 1 the
    // bound is 10 and the choices are 2, 3, 5 and 7. With digits = 0 the bound would be 1, no
    // prime would be left and below(0) would divide by zero.
    const auto end = std::lower_bound(primes.begin(), primes.end(), bound);
    return primes[below(static_cast<std::uint64_t>(end - primes.begin()))];
  }
  // A prime of 32 bits or near it: from 2^31 up to 2^31 + 2^29, so that the
  // product of two stays below 2^63.
  std::uint64_t large_prime() {
    // Setting the lowest bit makes the start odd, and steps of 2 keep it odd. The walk may end
    // slightly above 2^31 + 2^29, but the square of that is about 7.2 x 10^18 against 9.2 x 10^18
    // for 2^63, which leaves ample room.
    std::uint64_t p = ((std::uint64_t{1} << 31) + below(std::uint64_t{1} << 29)) | 1;
    while (!is_prime_word(p)) p += 2;
    return p;
  }
  std::uint64_t prime_63_bit() {
    // The shift clears the top bit, and the two bits set make the start odd and at least 2^62. The
    // walk goes down because a walk up could pass 2^63; from a start close to 2^62 it may end just
    // below that.
    std::uint64_t p = (random_() >> 1) | (std::uint64_t{1} << 62) | 1;
    while (!is_prime_word(p)) p -= 2;
    return p;
  }
  // Multiplies table primes until the next one drawn no longer fits, without trying a smaller one.
  // As each prime is below 1,000,000, the result is above 9.2 x 10^12.
  std::uint64_t smooth_word() {
    std::uint64_t n = 1;
    for (;;) {
      const std::uint64_t p = table_prime();
      // Compared by division, because n * p itself could wrap around in 64 bits before a test saw
      // it.
      if (n > (std::uint64_t{1} << 63) / p) return n;
      n *= p;
    }
  }
  // Without its top bit the draw fits a signed 64-bit value, the range wordfactor reads; a larger
  // one would raise the out_of_range open point.
  std::uint64_t word() { return random_() >> 1; }

  // Decimal texts: random digits, and products of primes (the given ones,
  // then random table primes) of count digits or a few less: each factor
  // is drawn small enough that the product cannot pass count digits.
  std::string digits(std::size_t count) {
    // The first digit is 1 to 9, so the text has no leading zero and is never the terminator.
    std::string text(1, static_cast<char>('1' + below(9)));
    while (text.size() < count) text += static_cast<char>('0' + below(10));
    return text;
  }
  std::string smooth_digits(std::size_t count, std::uint64_t cofactor = 1) {
    std::string text = std::to_string(cofactor);
    // A text of s digits is below 10^s and the factor below 10^(count - s), so the product stays
    // below 10^count: with 10 of 12 digits present, the next factor is below 100. The loop
    // condition leaves at least one digit for the factor, as table_prime_of_at_most needs, and a
    // factor of at least 2 makes the number grow, so the loop ends at exactly count digits, unless
    // cofactor is longer to begin with.
    while (text.size() < count)
      text = decimal_product(text, table_prime_of_at_most(count - text.size()));
    return text;
  }

 private:
  std::mt19937_64 random_;
};

// Adds the terminating 0 itself, so numbers must not contain a 0: the run would end there and the
// rest would go unread.
std::string lines(const std::vector<std::string>& numbers) {
  std::string text;
  for (const std::string& n : numbers) text += n + '\n';
  return text + "0\n";
}

std::vector<CheckCase> word_large_cases(unsigned seed) {
  // One generator serves both lists, so the hard numbers depend on the 3000 uniform draws made
  // before them.
  Numbers random(seed);
  std::vector<std::string> uniform, hard;
  for (int i = 0; i < 3000; ++i) uniform.push_back(std::to_string(random.word()));
  for (int i = 0; i < 3000; ++i) {
    // Taking the kinds in turn gives 600 of each and spreads them evenly over the input.
    switch (i % 5) {
      case 0:
        // The compiler may run the two calls in either order, but the product is the same both
        // ways.
        hard.push_back(std::to_string(random.large_prime() * random.large_prime()));
        break;
      case 1:
        hard.push_back(std::to_string(random.prime_63_bit()));
        break;
      case 2:
        // 999983 is the last prime of the table, so a walk in ascending order finds this factor
        // only at its very end and still has a cofactor to report.
        hard.push_back(std::to_string(random.large_prime() * 999983));
        break;
      case 3:
        hard.push_back(std::to_string(random.smooth_word()));
        break;
      // A shift by 0 to 59 bits gives sizes from 63 bits down to 4 or fewer. Since C++17 the left
      // side of >> is evaluated first, so word() draws before below(60) and the seed fixes the
      // number.
      default:
        // Never 0, which would end the instance there.
        hard.push_back(
            std::to_string(std::max<std::uint64_t>(1, random.word() >> random.below(60))));
    }
  }
  return {{CaseKind::large, "large_random", "3000 random 63-bit numbers", lines(uniform), seed,
           kCofactorForm},
          {CaseKind::large, "large_hard",
           "3000 hard numbers: semiprimes of two 31-bit primes, 63-bit primes, "
           "999983 times a large prime, smooth numbers, random ones of every size",
           lines(hard), seed, kCofactorForm}};
}

std::vector<CheckCase> long_large_cases(unsigned seed) {
  Numbers random(seed);
  std::vector<std::string> mixed;
  for (int i = 0; i < 50; ++i) {
    // From 12 to 98 digits. It is drawn on every turn, also for the last kind, which does not use
    // it; moving it into the branches would change the numbers that follow for the same seed.
    const std::size_t length = 12 + random.below(87);
    switch (i % 5) {
      // Two of the five kinds are smooth, so 20 of the 50 numbers factor completely.
      case 0:
      case 1:
        mixed.push_back(random.smooth_digits(length));
        break;
      case 2:
        mixed.push_back(random.digits(length));
        break;
      case 3:
        // The large prime has 10 digits and length is at least 12, so at least one table prime
        // always joins it, and the number has both factors and a cofactor.
        mixed.push_back(random.smooth_digits(length, random.large_prime()));
        break;
      default:
        mixed.push_back(random.digits(90 + random.below(11)));
    }
  }
  return {{CaseKind::large, "large_mixed",
           "50 numbers: smooth ones of 12 to 98 digits, random ones, smooth ones with a large "
           "prime, random ones of 90 to 100 digits",
           lines(mixed), seed, kCofactorForm}};
}

}  // namespace

const char* case_kind_id(CaseKind kind) {
  // There is no default, so that a compiler can warn when a new kind has no name here.
  switch (kind) {
    case CaseKind::edge:
      return "edge";
    case CaseKind::generated:
      return "generated";
    case CaseKind::large:
      return "large";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::optional<CaseKind> case_kind_from_id(const std::string& id) {
  // Searches with case_kind_id, so the names are spelled in one place. A new kind must be added to
  // this list too, or its name would not be recognized.
  for (const CaseKind kind : {CaseKind::edge, CaseKind::generated, CaseKind::large}) {
    if (id == case_kind_id(kind)) return kind;
  }
  return std::nullopt;
}

std::string description_with_open_points(const CheckCase& c) {
  if (c.open_points == 0) return c.description;
  return c.description + " [open point: " + open_point_names(c.open_points) + "]";
}

std::vector<CheckCase> edge_cases(Target target) {
  return target == Target::wordfactor ? word_edge_cases() : long_edge_cases();
}

CheckCase generated_case(unsigned seed) {
  // For seed 7 the name is seed-7. The input stays empty until the caller fills it in, and
  // open_points keeps its default of 0.
  return {CaseKind::generated, "seed-" + std::to_string(seed),
          "the instance that -generate writes with rand seeded " + std::to_string(seed), "", seed};
}

std::vector<CheckCase> large_cases(Target target, unsigned base_seed) {
  return target == Target::wordfactor ? word_large_cases(base_seed) : long_large_cases(base_seed);
}

}  // namespace factor::check
