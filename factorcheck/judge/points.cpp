// Points per group, rounded down to the hundredth group by group.
#include "points.hpp"

#include <charconv>
#include <cstdio>

namespace factor::check {

// Reckons scores in whole hundredths of a point, so that no floating-point rounding enters, and
// turns scores into text and weights into text and back.
Score score_of(const Weights& weights, const std::array<std::size_t, kCaseKinds>& passed,
               const std::array<std::size_t, kCaseKinds>& cases) {
  Score s;
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    // Also keeps the division below from dividing by zero.
    if (cases[k] == 0) continue;
    // Multiplying before dividing rounds only once: weight 50 with 2 of 3 passed gives 10000 / 3 =
    // 3333, or 33.33 points.
    const auto weight = static_cast<unsigned long long>(weights.of[k]);
    // 100 * weight * passed fits: weight <= 10^4, passed < 2^40 in practice.
    s.hundredths += static_cast<long long>(100 * weight * passed[k] / cases[k]);
    s.max_hundredths += static_cast<long long>(100 * weight);
  }
  return s;
}

std::string points_text(long long hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return text;
}

bool parse_weights(const std::string& text, Weights& weights) {
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  unsigned long total = 0;
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    if (k > 0 && (at == end || *at++ != ',')) return false;
    // Each number is stored as it is read, so weights may be partly overwritten when the result is
    // false. Signs and leading blanks are refused by from_chars.
    const auto [next, ec] = std::from_chars(at, end, weights.of[k]);
    if (ec != std::errc{} || weights.of[k] > kMaxWeight) return false;
    total += weights.of[k];
    at = next;
  }
  return at == end && total > 0;
}

std::string weights_text(const Weights& weights) {
  std::string text;
  for (std::size_t k = 0; k < kCaseKinds; ++k) {
    if (k > 0) text += ',';
    text += std::to_string(weights.of[k]);
  }
  return text;
}

}  // namespace factor::check
