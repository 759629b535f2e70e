// A number as the programs' texts and files write it: printf's %g, six
// significant digits without trailing zeros (0.5, 1e+06), the one form of
// every option's value, limit and time that is read back or compared.
#pragma once

#include <cstdio>
#include <string>

namespace factor {

inline std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace factor
