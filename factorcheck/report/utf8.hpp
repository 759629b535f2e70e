// UTF-8 cleaning for the result files: a solution writes any bytes, and
// JSON and XML take valid UTF-8 only.
#pragma once

#include <string>
#include <string_view>

namespace factor::check {

// text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace factor::check
