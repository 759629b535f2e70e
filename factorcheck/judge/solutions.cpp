// Solutions from the command line or a list.
#include "solutions.hpp"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace factor::check {

Solution solution_from_text(const std::string& text) {
  Solution s{text, {}};
  struct stat st {};
  if (text.find_first_of(" \t") != std::string::npos && stat(text.c_str(), &st) == 0 &&
      (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    s.command.push_back(text);
    return s;
  }
  std::size_t at = 0;
  for (;;) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return s;
    const std::size_t end = text.find_first_of(" \t", at);
    s.command.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return s;
    at = end;
  }
}

std::vector<Solution> solutions_from_file(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the list of solutions '" + path + "'");
  std::vector<Solution> solutions;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::size_t last = line.find_last_not_of(" \t");
    solutions.push_back(solution_from_text(line.substr(first, last - first + 1)));
  }
  if (file.bad()) throw std::runtime_error("cannot read the list of solutions '" + path + "'");
  return solutions;
}

}  // namespace factor::check
