// UTF-8 cleaning for the result files and the solutions' ids: a solution
// writes any bytes, a file name holds any bytes, and JSON and XML take
// valid UTF-8 only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace factor::check {

// The length of the valid UTF-8 sequence that starts at text[at] (1 for
// an ASCII byte), or 0 where none starts there. at < text.size().
std::size_t utf8_length(std::string_view text, std::size_t at);

// text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace factor::check
