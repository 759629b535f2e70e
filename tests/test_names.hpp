// Readable names for parameterised test cases made from the text they test:
// the case's position, then its letters and digits with everything else
// spelled out ("03_plus12_nl_0012"), at most about 60 characters.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string readable_name(std::size_t index, std::string_view text) {
  char number[8];
  std::snprintf(number, sizeof number, "%02zu", index);
  std::string name = number;
  name += '_';
  for (const char c : text) {
    if (name.size() > 60) break;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += c;
    } else if (c == ' ') {
      name += "_";
    } else if (c == '\n') {
      name += "_nl_";
    } else if (c == '\r') {
      name += "_cr_";
    } else if (c == '\t') {
      name += "_tab_";
    } else if (c == '+') {
      name += "plus";
    } else if (c == '-') {
      name += "minus";
    } else if (c == '/') {
      name += "_slash_";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_x%02x_", static_cast<unsigned char>(c));
      name += hex;
    }
  }
  if (text.empty()) name += "empty";
  return name;
}

}  // namespace testing_support
