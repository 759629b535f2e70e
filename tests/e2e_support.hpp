// Helpers of the end-to-end tables: the expected help text and the lines of
// an instance.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The help text of a program with the given label ("04"), version id, the
// label as the reference-solution line shows it ("04" or "HW04b"), and the
// name it was invoked by.
inline std::string help_text(const std::string& label, const std::string& version,
                             const std::string& reference_label, const std::string& name) {
  return "Generator and reference solution of the HW" + label + "\nVersion $Id: " + version +
         " $\nUsage:\n" + name +
         " [-generate] [-h]\n"
         "Generator is enabled by -generate argument and produce a random instance of the HW" +
         label +
         "\nGenerator is also invoked if the program binary contains \"gener\" string, e.g., using "
         "symbolic link such as generate\n"
         "Otherwise a reference solution expects the input and produces the output as it is "
         "required in the assigment of the " +
         reference_label +
         "\n-h prints this help message\n"
         "\nIn a case of any troubles report them to the teachers together with the 'Version "
         "$Id: " +
         version + " $'\n";
}

// The lines of text without their line feeds; a last line without one is
// returned with a trailing "<no newline>" mark.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no newline>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace testing_support
