// Solutions from the command line or a list, and their ids: the id given
// from elsewhere, or the file of a solution found among its words, its
// folder's name or its own; made safe, then numbered where two solutions
// would share one.
#include "solutions.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "utf8.hpp"

namespace factor::check {
namespace {

// The word of command that names the solution's file (see solution_id).
const std::string& solution_file(const std::vector<std::string>& command) {
  if (command[0].find('/') != std::string::npos) return command[0];
  for (std::size_t i = 1; i < command.size(); ++i) {
    const std::string& word = command[i];
    if (!word.empty() && word[0] != '-' && word.find_first_of("/.") != std::string::npos)
      return word;
  }
  return command[0];
}

// The name of the folder that holds the file at path, when path names one,
// else the file's own name; empty when path names neither ("/", "..").
std::string folder_or_file_name(const std::string& path) {
  std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();  // "alice/" is "alice"
  std::string folder = normal.parent_path().filename().string();
  if (!folder.empty() && folder != "." && folder != "..") return folder;
  const std::string file = normal.filename().string();
  return file == "." || file == ".." ? "" : file;
}

// The code points that show as nothing or as a blank, or that change the
// direction of the text after them (C1 controls, spaces, joiners, marks of
// direction and their overrides, fillers, variation selectors, tags): in
// an id they would let one solution's look like another's.
constexpr std::pair<unsigned, unsigned> kUnseen[] = {
    {0x80, 0xa0},     {0xad, 0xad},       {0x34f, 0x34f},    {0x61c, 0x61c},   {0x115f, 0x1160},
    {0x1680, 0x1680}, {0x180e, 0x180e},   {0x2000, 0x200f},  {0x2028, 0x202f}, {0x205f, 0x206f},
    {0x3000, 0x3000}, {0x3164, 0x3164},   {0xfe00, 0xfe0f},  {0xfeff, 0xfeff}, {0xffa0, 0xffa0},
    {0xfff0, 0xfffb}, {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff}};

// Whether the valid sequence of length bytes at text[at] shows as a letter
// or sign of its own (see kUnseen).
bool seen(std::string_view text, std::size_t at, std::size_t length) {
  unsigned code = static_cast<unsigned char>(text[at]) & (0x7fu >> length);
  for (std::size_t i = 1; i < length; ++i)
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3fu);
  return std::none_of(std::begin(kUnseen), std::end(kUnseen), [&](const auto& range) {
    return code >= range.first && code <= range.second;
  });
}

// name with every byte that is no ASCII letter, digit, '-' or '_' and no
// part of a valid non-ASCII UTF-8 sequence that is seen made '_' (one '_'
// for the whole of an unseen sequence).
std::string safe_name(std::string_view name) {
  std::string safe;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const std::size_t length = utf8_length(name, i);
    const bool kept = (length > 1 && seen(name, i, length)) || (byte >= '0' && byte <= '9') ||
                      (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '-' ||
                      byte == '_';
    safe += kept ? name.substr(i, length) : "_";
    i += length > 1 ? length : 1;
  }
  return safe;
}

}  // namespace

Solution solution_from_text(const std::string& text) {
  Solution s{text, {}, {}, {}};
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

std::string solution_id(const std::vector<std::string>& command) {
  if (command.empty()) return "solution";
  const std::string id = safe_name(folder_or_file_name(solution_file(command)));
  return id.empty() ? "solution" : id;
}

std::string base_id(const Solution& s) {
  if (s.given_id.empty()) return solution_id(s.command);
  const std::string id = safe_name(s.given_id);
  return id.empty() ? "solution" : id;
}

void set_solution_ids(std::vector<Solution>& solutions) {
  std::set<std::string> taken;
  for (Solution& s : solutions) {
    const std::string id = base_id(s);
    s.id = id;
    // Invariant: taken holds the ids of the solutions before s.
    for (unsigned n = 2; taken.count(s.id) != 0; ++n) s.id = id + "-" + std::to_string(n);
    taken.insert(s.id);
  }
}

}  // namespace factor::check
