// A number as the programs' texts and files write it: printf's %g, six
// significant digits without trailing zeros (0.5, 1e+06), the one form of
// every option's value, limit and time that is read back or compared; and a
// count with its noun, one or many ("1 case", "2 cases").
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace factor {

inline std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// count and the noun that agrees with it: one when count is 1, else many.
inline std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace factor
