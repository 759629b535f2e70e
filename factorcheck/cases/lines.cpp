// Splitting an output into lines.
#include "lines.hpp"

namespace factor::check {

// Cuts text after each line feed into views of the caller's characters, which must outlive them:
// "a\nb" gives "a\n" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

}  // namespace factor::check
