// Submission ids from bulk-download names: the rules in the header, each a
// regular expression whose first group is the id.
#include "submission_id.hpp"

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace factor::check {

std::string submission_id(const std::string& path, const IdMap& mapping) {
  std::filesystem::path p(path);
  while (!p.empty() && p.filename().empty()) p = p.parent_path();  // a trailing slash
  std::string name = p.filename().string();
  if (const auto found = mapping.find(name); found != mapping.end()) return found->second;
  static const std::regex kMoodle(R"((.+)_assignsubmission_[A-Za-z]+_?)");
  static const std::regex kCanvas(R"(([A-Za-z][A-Za-z0-9-]*)_(?:LATE_)?[0-9]+_[0-9]+_.+)");
  std::smatch match;
  if (std::regex_match(name, match, kMoodle) || std::regex_match(name, match, kCanvas))
    return match[1];
  std::error_code error;
  if (std::filesystem::is_regular_file(p, error) && !p.stem().empty()) return p.stem().string();
  return name;
}

IdMap read_id_map(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the ids '" + path + "'");
  IdMap mapping;
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string::npos || tab + 1 == line.size())
      throw std::runtime_error(path + ":" + std::to_string(number) + ": not NAME<TAB>ID");
    mapping[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return mapping;
}

}  // namespace factor::check
