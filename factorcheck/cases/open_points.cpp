// The open points and the answers they allow, found in the reference's
// answer.
//
// The reference's output is a sequence of reports of two lines each, the
// header and the factor line, one report per number read in input order. So
// report k is lines 2k and 2k + 1, and for wordfactor it belongs to the k-th
// number that "%lld" takes from the input.
#include "open_points.hpp"

#include <algorithm>
#include <cctype>

#include "lines.hpp"
#include "texts.hpp"

namespace factor::check {
namespace {

constexpr std::size_t kLongDigits = 100;                          // longfactor's fixed capacity
constexpr std::string_view kLargestWord = "9223372036854775807";  // 2^63 - 1

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of a header line, or empty when line is no header.
std::string_view header_number(std::string_view line) {
  if (!line.starts_with(kHeaderPrefix) || !line.ends_with(kHeaderSuffix)) return {};
  line.remove_prefix(kHeaderPrefix.size());
  line.remove_suffix(kHeaderSuffix.size());
  return line;
}

// The digits of the numbers that "%lld" takes from input, in order, up to
// the first item that is no number (signs dropped, so each is a magnitude).
std::vector<std::string_view> word_numbers(std::string_view input) {
  std::vector<std::string_view> numbers;
  std::size_t i = 0;
  for (;;) {
    while (i < input.size() && std::isspace(static_cast<unsigned char>(input[i])) != 0) ++i;
    if (i < input.size() && (input[i] == '+' || input[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < input.size() && input[i] >= '0' && input[i] <= '9') ++i;
    if (i == start) return numbers;
    numbers.push_back(input.substr(start, i - start));
  }
}

// Whether the decimal magnitude exceeds 2^63 - 1.
bool beyond_signed_word(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits.size() > kLargestWord.size() ||
         (digits.size() == kLargestWord.size() && digits > kLargestWord);
}

// The other allowed form of a factor line with factors and a cofactor,
// "2 x 1000003" against "2 x 1 x 1000003", or empty when the line has no
// such form. A cofactor is the last item when it has seven digits or more
// (every factor is a prime below 1,000,000); "1 x C" alone is fixed.
std::string other_cofactor_form(std::string_view line) {
  const std::string_view body = line.substr(0, line.size() - 1);  // without the line feed
  const std::size_t last = body.rfind(kFactorSeparator);
  if (last == std::string_view::npos) return {};
  const std::string_view cofactor = body.substr(last + kFactorSeparator.size());
  if (!all_digits(cofactor) || cofactor.size() < 7) return {};
  const std::string_view before = body.substr(0, last);  // the factors, maybe with " x 1"
  const std::string one_marker = std::string(kFactorSeparator) + "1";
  if (before == "1") return {};  // 1 x C: no factor, the fixed tail
  std::string other;
  if (before.ends_with(one_marker)) {
    other = std::string(before.substr(0, before.size() - one_marker.size()));
  } else {
    other = std::string(before) + one_marker;
  }
  other += kFactorSeparator;
  other += cofactor;
  other += '\n';
  return other;
}

bool is_one_with_zeros(std::string_view number) {
  return number.size() > 1 && number.back() == '1' &&
         number.find_first_not_of('0') == number.size() - 1;
}

}  // namespace

const char* open_point_name(OpenPoint p) {
  switch (p) {
    case OpenPoint::long_line:
      return "a line of more than 100 digits";
    case OpenPoint::out_of_range:
      return "a value beyond 2^63 - 1";
    case OpenPoint::factors_and_cofactor:
      return "factors and a cofactor on one line";
    case OpenPoint::one_with_zeros:
      return "1 typed with leading zeros";
  }
  return "";
}

const char* our_answer(OpenPoint p) {
  switch (p) {
    case OpenPoint::long_line:
      return "factorized like any line";
    case OpenPoint::out_of_range:
      return "read as 2^63 - 1";
    case OpenPoint::factors_and_cofactor:
      return "\"2 x 1000003\"";
    case OpenPoint::one_with_zeros:
      return "\"1\"";
  }
  return "";
}

const char* other_answer(OpenPoint p) {
  switch (p) {
    case OpenPoint::long_line:
    case OpenPoint::out_of_range:
      return "invalid input";
    case OpenPoint::factors_and_cofactor:
      return "\"2 x 1 x 1000003\"";
    case OpenPoint::one_with_zeros:
      return "the cofactor tail \"1 x 01\"";
  }
  return "";
}

std::string open_point_names(OpenPoints set) {
  std::string names;
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    if ((set & (1u << p)) == 0) continue;
    if (!names.empty()) names += "; ";
    names += open_point_name(static_cast<OpenPoint>(p));
  }
  return names;
}

const char* open_point_id(OpenPoint point) {
  switch (point) {
    case OpenPoint::long_line:
      return "long_line";
    case OpenPoint::out_of_range:
      return "out_of_range";
    case OpenPoint::factors_and_cofactor:
      return "factors_and_cofactor";
    case OpenPoint::one_with_zeros:
      return "one_with_zeros";
  }
  return "";
}

std::string open_point_ids(OpenPoints set) {
  std::string ids;
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    if ((set & (1u << p)) == 0) continue;
    if (!ids.empty()) ids += ',';
    ids += open_point_id(static_cast<OpenPoint>(p));
  }
  return ids.empty() ? "-" : ids;
}

std::optional<OpenPoints> open_points_from_ids(const std::string& ids) {
  if (ids == "-") return 0;
  OpenPoints set = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = ids.find(',', at);
    const std::string id = ids.substr(at, end - at);
    std::size_t p = 0;
    while (p < kOpenPoints && id != open_point_id(static_cast<OpenPoint>(p))) ++p;
    if (p == kOpenPoints) return std::nullopt;
    set |= 1u << p;
    if (end == std::string::npos) return set;
    at = end + 1;
  }
}

AcceptedAnswers accepted_answers(Target target, std::string_view input, const Outcome& reference) {
  AcceptedAnswers accepted;
  const std::vector<std::string_view> lines = lines_of(reference.out);
  const std::vector<std::string_view> numbers =
      target == Target::wordfactor ? word_numbers(input) : std::vector<std::string_view>{};
  auto add_line = [&](std::size_t line, std::string text, OpenPoint p) {
    accepted.other_lines.push_back({line, std::move(text), p});
    accepted.points |= bit(p);
  };
  auto add_invalid = [&](std::size_t line, OpenPoint p) {
    accepted.invalid_input_at.push_back({line, p});
    accepted.points |= bit(p);
  };
  for (std::size_t k = 0; 2 * k + 1 < lines.size(); ++k) {
    const std::string_view number = header_number(lines[2 * k]);
    const std::string_view factors = lines[2 * k + 1];
    if (number.empty() || !factors.ends_with('\n')) break;
    if (target == Target::longfactor && number.size() > kLongDigits) {
      add_invalid(2 * k, OpenPoint::long_line);
    }
    if (target == Target::wordfactor && k < numbers.size() && beyond_signed_word(numbers[k])) {
      add_invalid(2 * k, OpenPoint::out_of_range);
    }
    if (target == Target::longfactor && is_one_with_zeros(number)) {
      const std::string tail = std::string(kNoFactorPrefix) + std::string(number) + "\n";
      add_line(2 * k + 1, factors == "1\n" ? tail : "1\n", OpenPoint::one_with_zeros);
    } else if (std::string other = other_cofactor_form(factors); !other.empty()) {
      add_line(2 * k + 1, std::move(other), OpenPoint::factors_and_cofactor);
    }
  }
  return accepted;
}

}  // namespace factor::check
