// UTF-8 cleaning for the result files and the solutions' ids: a solution
// writes any bytes, a file name holds any bytes, and JSON and XML take
// valid UTF-8 only; and the code points that show as nothing, as a blank or
// that turn the direction of the text after them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace factor::check {

// The length of the valid UTF-8 sequence that starts at text[at] (1 for
// an ASCII byte), or 0 where none starts there. at < text.size().
std::size_t utf8_length(std::string_view text, std::size_t at);

// The code point of the valid sequence of length bytes at text[at]
// (utf8_length gave length, not 0).
unsigned code_point(std::string_view text, std::size_t at, std::size_t length);

// Whether code shows as nothing or as a blank, or changes the direction
// of the text after it (C1 controls, spaces, joiners, marks of direction
// and their overrides, fillers, variation selectors, tags): in an id or a
// name it would let one look like another, or reorder what follows.
bool unseen(unsigned code);

// text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace factor::check
