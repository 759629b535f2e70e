// An output as its lines, each with its line feed when it has one: the
// unit in which answers are compared and in which the open points lie.
#pragma once

#include <string_view>
#include <vector>

namespace factor::check {

std::vector<std::string_view> lines_of(std::string_view text);

}  // namespace factor::check
