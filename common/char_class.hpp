// Character classes of the input readers, fixed to ASCII whatever the locale.
#pragma once

namespace factor {

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The white space that the C library's scanf skips in the "C" locale:
// blank, \t, \n, \v, \f and \r.
inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace factor
