// Reading of signed decimal numbers as the C library's "%lld" conversion
// reads them: leading white space skipped, an optional sign, then digits;
// the first character after the digits stays unread. A value outside the
// signed 64-bit range saturates to its nearest end, as strtoll does.
#pragma once

#include <cstdio>
#include <optional>

namespace factor {

// The next number of in, or nothing when no number can be converted: the
// input has ended (or failed), or the next character after the white space
// cannot start a number.
std::optional<long long> read_word(std::FILE* in);

}  // namespace factor
