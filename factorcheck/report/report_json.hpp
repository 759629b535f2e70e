// The results as JSON, for grading systems and scripts: one document with
// the check's settings, and per solution its verdict, its figures and every
// case's verdict, times, peak memory and first difference. The schema is
// stable (its field "format_version" changes only with an incompatible
// change) and documented in man/factorcheck.1.
#pragma once

#include <string>
#include <string_view>

#include "grading.hpp"

namespace factor::check {

inline constexpr int kJsonFormatVersion = 1;

// The whole document, one line per case, ending in a line feed.
std::string json_report(const Grading& grading);

// text as a JSON string with its quotes: valid UTF-8 passes as it is, other
// bytes become U+FFFD, control characters \n, \t or \u00XX, and the code
// points that show as nothing or turn the text's direction (C1 controls,
// U+202E, ...; unseen in utf8.hpp) \uXXXX, a surrogate pair beyond U+FFFF.
std::string json_string(std::string_view text);

}  // namespace factor::check
