// The word solver loop: read a number, report it, until 0 or invalid input.
#include "word_solver.hpp"

#include <charconv>
#include <string>
#include <vector>

#include "report.hpp"
#include "texts.hpp"
#include "word_reader.hpp"
#include "word_trial_division.hpp"

namespace factor {
namespace {

// The 20 characters hold even the largest value, 18446744073709551615, so the conversion cannot
// run out of room. The returned view points into the caller's buffer and has no terminating zero.
std::string_view to_digits(std::uint64_t value, char (&buffer)[20]) {
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

int solve_words(std::FILE* in, OutputStream& out, std::FILE* err) {
  // Both containers outlive the iterations so their capacity is reused; each must be cleared
  // before the next number.
  std::vector<PrimePower> factors;
  std::string report;
  for (;;) {
    const std::optional<long long> value = read_word(in);
    if (!value || *value < 0) {
      std::fwrite(kErrorMessage.data(), 1, kErrorMessage.size(), err);
      return kStatusInvalidInput;
    }
    if (*value == 0) return kStatusSuccess;
    const auto n = static_cast<std::uint64_t>(*value);
    char number_digits[20];
    char cofactor_digits[20];
    factors.clear();
    // 1 bypasses the division, leaving factors empty and the cofactor 1.
    const std::uint64_t cofactor = n == 1 ? 1 : trial_divide_word(n, 0, factors);
    report.clear();
    append_header(report, to_digits(n, number_digits));
    // A cofactor of 1 adds nothing to the product, so an empty view stands for it.
    append_factor_line(report, factors,
                       cofactor > 1 ? to_digits(cofactor, cofactor_digits) : std::string_view{});
    out.write(report);
  }
}

}  // namespace factor
