// The open points found in the reference's answer, and the line-by-line
// judging that accepts any allowed answer.
//
// The reference's output is a sequence of reports of two lines each, the
// header and the factor line, one report per number read in input order. So
// report k is lines 2k and 2k + 1, and for wordfactor it belongs to the k-th
// number that "%lld" takes from the input.
#include "open_points.hpp"

#include <algorithm>
#include <cctype>

#include "comparison.hpp"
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

std::string description_with_open_points(const CheckCase& c) {
  if (c.open_points == 0) return c.description;
  return c.description + " [open point: " + open_point_names(c.open_points) + "]";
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

Choices& Choices::operator+=(const Choices& more) {
  for (std::size_t p = 0; p < kOpenPoints; ++p) {
    ours[p] += more.ours[p];
    other[p] += more.other[p];
  }
  return *this;
}

Judgement judge_accepting(const Outcome& reference, const AcceptedAnswers& accepted,
                          const Outcome& actual) {
  Judgement j;
  j.nearest = reference;
  if (accepted.other_lines.empty() && accepted.invalid_input_at.empty()) {
    j.verdict = judge(reference, actual);
    return j;
  }
  const std::vector<std::string_view> want = lines_of(reference.out);
  const std::vector<std::string_view> got = lines_of(actual.out);
  const bool ended_invalid =
      actual.err == kErrorMessage && actual.status == kStatusInvalidInput && actual.signal == 0;
  auto other_line = accepted.other_lines.begin();
  auto invalid_at = accepted.invalid_input_at.begin();
  std::string nearest;
  std::size_t i = 0;
  // Invariant: lines 0 to i - 1 of the run match an allowed line each, and
  // nearest holds those allowed lines.
  for (; i < want.size(); ++i) {
    while (invalid_at != accepted.invalid_input_at.end() && invalid_at->line < i) ++invalid_at;
    while (other_line != accepted.other_lines.end() && other_line->line < i) ++other_line;
    const auto p = [](OpenPoint point) { return static_cast<std::size_t>(point); };
    if (invalid_at != accepted.invalid_input_at.end() && invalid_at->line == i) {
      if (got.size() == i) {  // the run ends here: the invalid-input answer is nearest
        if (ended_invalid) ++j.choices.other[p(invalid_at->point)];
        j.nearest.out = nearest;
        j.nearest.err = std::string(kErrorMessage);
        j.nearest.status = kStatusInvalidInput;
        j.verdict = judge(j.nearest, actual);
        return j;
      }
      if (got[i] == want[i]) ++j.choices.ours[p(invalid_at->point)];
    }
    if (i >= got.size()) break;
    if (got[i] == want[i]) {
      if (other_line != accepted.other_lines.end() && other_line->line == i)
        ++j.choices.ours[p(other_line->point)];
      nearest += want[i];
    } else if (other_line != accepted.other_lines.end() && other_line->line == i &&
               got[i] == other_line->text) {
      ++j.choices.other[p(other_line->point)];
      nearest += other_line->text;
    } else {
      break;
    }
  }
  for (; i < want.size(); ++i) nearest += want[i];
  j.nearest.out = std::move(nearest);
  j.verdict = judge(j.nearest, actual);
  return j;
}

}  // namespace factor::check
