// Submission ids from bulk-download names: the rules in the header, each a
// match of the name's parts between '_'.
#include "submission_id.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace factor::check {
namespace {

// An id comes from the first rule that fits: the mapping, then the two bulk-download forms, and in
// submission_id alone a file's stem or the whole name. Each matcher answers "" for no match, which
// sends its caller on to the next rule. read_id_map fills the mapping that the others only read.
bool all_of(std::string_view text, int (*is)(int)) {
  for (const char c : text) {
    if (is(static_cast<unsigned char>(c)) == 0) return false;
  }
  return !text.empty();
}

// "NAME_assignsubmission_PLUGIN_" (the last "_" may be missing): NAME.
std::string moodle_id(std::string_view name) {
  const std::size_t at = name.rfind("_assignsubmission_");
  if (at == 0 || at == std::string_view::npos) return "";
  // The marker is 18 characters long. "Ann_12_assignsubmission_file_" leaves "file_", then "file",
  // and gives "Ann_12".
  std::string_view plugin = name.substr(at + 18);
  if (!plugin.empty() && plugin.back() == '_') plugin.remove_suffix(1);
  return all_of(plugin, std::isalpha) ? std::string(name.substr(0, at)) : "";
}

// "LOGIN_[LATE_]NUMBER_NUMBER_FILE", LOGIN a letter and then letters, digits
// or '-': LOGIN.
std::string canvas_id(std::string_view name) {
  const std::size_t end = name.find('_');
  const std::string_view login = name.substr(0, end);
  if (end == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(login[0])))
    return "";
  for (const char c : login) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') return "";
  }
  std::string_view rest = name.substr(end + 1);
  if (rest.substr(0, 5) == "LATE_") rest.remove_prefix(5);
  // "ann_LATE_12_34_sol.c" shrinks to "12_34_sol.c", "34_sol.c" and "sol.c". Later underscores
  // belong to the file's own name, which must not be empty.
  for (int number = 0; number < 2; ++number) {
    const std::size_t gap = rest.find('_');
    if (gap == std::string_view::npos || !all_of(rest.substr(0, gap), std::isdigit)) return "";
    rest.remove_prefix(gap + 1);
  }
  return rest.empty() ? "" : std::string(login);
}

}  // namespace

std::string submission_id(const std::string& path, const IdMap& mapping) {
  std::filesystem::path p(path);
  while (!p.empty() && p.filename().empty()) p = p.parent_path();  // a trailing slash
  std::string name = p.filename().string();
  if (std::string id = bulk_download_id(name, mapping); !id.empty()) return id;
  std::error_code error;
  // With the error code, a path that does not exist gives false instead of throwing. A folder
  // keeps its dots: "v1.2" stays whole.
  if (std::filesystem::is_regular_file(p, error) && !p.stem().empty()) return p.stem().string();
  return name;
}

std::string bulk_download_id(const std::string& name, const IdMap& mapping) {
  // Keys are compared with the full name, extension included.
  if (const auto found = mapping.find(name); found != mapping.end()) return found->second;
  if (std::string id = moodle_id(name); !id.empty()) return id;
  return canvas_id(name);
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
    // Both sides of the first tab must be non-empty, so a line of spaces is an error too.
    if (tab == 0 || tab == std::string::npos || tab + 1 == line.size())
      throw std::runtime_error(path + ":" + std::to_string(number) + ": not NAME<TAB>ID");
    // A later line for the same name replaces the earlier id, and further tabs stay in the id.
    mapping[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return mapping;
}

}  // namespace factor::check
