// Solutions from the command line or a list, and their ids: the id given
// from elsewhere, or the file of a solution found among its words, its
// folder's name or its own; made safe, then numbered where two solutions
// would share one.
#include "solutions.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string_view>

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

// name with every byte that is no ASCII letter, digit, '-' or '_' and no
// part of a valid non-ASCII UTF-8 sequence that is seen (not unseen) made '_' (one '_'
// for the whole of an unseen sequence).
std::string safe_name(std::string_view name) {
  std::string safe;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const std::size_t length = utf8_length(name, i);
    const bool kept = (length > 1 && !unseen(code_point(name, i, length))) ||
                      (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= 'A' && byte <= 'Z') || byte == '-' || byte == '_';
    safe += kept ? name.substr(i, length) : "_";
    i += length > 1 ? length : 1;
  }
  // An id never starts as a spreadsheet's formula ("-2_3" would be one).
  if (!safe.empty() && safe[0] == '-') safe.insert(0, 1, '_');
  return safe;
}

}  // namespace

std::optional<std::vector<std::string>> shell_split(std::string_view text, std::string& problem) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;  // the open quote, or 0
  // Invariant: word holds the current word's bytes so far; in_word says
  // whether one has begun (a word of "" is a word).
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < text.size() &&
                 std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) {
        word += text[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '\\') {
        if (i + 1 == text.size()) {
          problem = "it ends in a backslash";
          return std::nullopt;
        }
        word += text[++i];
      } else {
        word += c;
      }
    }
  }
  if (quote != 0) {
    problem = std::string("its ") + (quote == '"' ? "double" : "single") + " quote is not closed";
    return std::nullopt;
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

namespace {

// Whether text is the path of an existing file or folder and holds what a
// split would change (a blank, a quote, a backslash): then it is one word.
bool one_existing_path(const std::string& text) {
  struct stat st {};
  return text.find_first_of(" \t'\"\\") != std::string::npos && stat(text.c_str(), &st) == 0 &&
         (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

// text's blank-separated words, quotes and backslashes as they are.
std::vector<std::string> blank_split(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(" \t"); at != std::string_view::npos;
       at = text.find_first_not_of(" \t", at)) {
    const std::size_t end = text.find_first_of(" \t", at);
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

Solution solution_from_text(const std::string& text) {
  Solution s{text, {}, {}, {}};
  if (one_existing_path(text)) {
    s.command.push_back(text);
    return s;
  }
  std::string problem;
  std::optional<std::vector<std::string>> words = shell_split(text, problem);
  s.command = words ? std::move(*words) : blank_split(text);
  return s;
}

std::vector<Solution> solutions_from_file(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the list of solutions '" + path + "'");
  std::vector<Solution> solutions;
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::size_t last = line.find_last_not_of(" \t");
    const std::string text = line.substr(first, last - first + 1);
    std::string problem;
    if (!one_existing_path(text) && !shell_split(text, problem)) {
      std::string message = path;
      message.append(":").append(std::to_string(number)).append(": ").append(problem);
      throw std::runtime_error(message);
    }
    solutions.push_back(solution_from_text(text));
  }
  if (file.bad()) throw std::runtime_error("cannot read the list of solutions '" + path + "'");
  return solutions;
}

std::string id_name(const std::vector<std::string>& command) {
  return command.empty() ? "" : folder_or_file_name(solution_file(command));
}

std::string solution_id(const std::vector<std::string>& command) {
  const std::string id = safe_name(id_name(command));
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
