// Formatting of the report lines.
#include "report.hpp"

#include <charconv>

#include "texts.hpp"

namespace factor {
namespace {

// Appends the report's pieces to the caller's string without clearing it. Twenty characters hold
// the largest value, 18446744073709551615, so to_chars cannot run out of room and its error code
// needs no look.
void append_number(std::string& out, std::uint64_t value) {
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void append_header(std::string& out, std::string_view digits) {
  out += kHeaderPrefix;
  out += digits;
  out += kHeaderSuffix;
}

void append_factor_line(std::string& out, std::span<const PrimePower> factors,
                        std::string_view cofactor_digits) {
  if (factors.empty()) {
    if (cofactor_digits.empty()) {
      out += "1\n";
      return;
    }
    out += kNoFactorPrefix;
  }
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (i != 0) out += kFactorSeparator;
    append_number(out, factors[i].prime);
    if (factors[i].exponent > 1) {
      out += '^';
      append_number(out, factors[i].exponent);
    }
  }
  if (!cofactor_digits.empty()) {
    // The "1 x " prefix already ends in a separator, so one is added only after real factors: 2^3
    // and cofactor 1000003 give "2^3 x 1000003".
    if (!factors.empty()) out += kFactorSeparator;
    out += cofactor_digits;
  }
  out += '\n';
}

}  // namespace factor
