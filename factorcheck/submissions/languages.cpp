// The language table: the built-in defaults and a teacher's file, read line
// by line as "key value" pairs, each "language" line starting an entry.
#include "languages.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "main_rules.hpp"

namespace factor::check {
namespace {

// A table comes either from the built-in rows or from a text file, and the remaining functions
// search it or turn it back into text. read_languages cuts each line into key and value and passes
// them to take_line, whose only state is the table itself: a language line appends an entry and
// later keys fill the last one, so line order matters. Words are split at blanks with no quoting,
// so no word can hold a space. The lookups return pointers into the caller's table, valid only
// while it lives and is not resized.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
    const std::size_t end = text.find_first_of(" \t", at);
    words.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) break;
    at = end;
  }
  return words;
}

// Takes one "key value" line into the table's last language; false when the
// key is unknown or its value is not valid.
bool take_line(std::vector<Language>& table, const std::string& key, const std::string& value) {
  if (key == "language") {
    // The entry goes in before its name is checked. An empty name returns false, and
    // read_languages then throws, so the nameless entry never reaches a caller.
    table.push_back({value, {}, {}, {}, MainRule::program, 1});
    return !value.empty();
  }
  // A key ahead of the first language line has no entry to fill, and back() needs a non-empty
  // table.
  if (table.empty()) return false;
  Language& l = table.back();
  if (key == "extensions") {
    l.extensions = words_of(value);
    for (const std::string& e : l.extensions) {
      // The dot and at least one more character are required: ".c" passes, "c" and "." do not.
      if (e.size() < 2 || e[0] != '.') return false;
    }
    return !l.extensions.empty();
  }
  // A repeated line replaces the earlier words. An empty build line is refused; a language without
  // a build step leaves the line out.
  if (key == "build") return !(l.build = words_of(value)).empty();
  if (key == "run") return !(l.run = words_of(value)).empty();
  if (key == "main") {
    const MainRuleRow* row = main_rule_named(value);
    if (row != nullptr) l.main = row->rule;
    return row != nullptr;
  }
  if (key == "time-factor") {
    char* end = nullptr;
    l.time_factor = std::strtod(value.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end on the x and fails.
    // The range test also turns away "nan" and "inf".
    return !value.empty() && *end == '\0' && l.time_factor > 0 && l.time_factor <= 100;
  }
  return false;
}

}  // namespace

std::vector<Language> default_languages() {
  return {
      {"C",
       {".c"},
       {"cc", "-O2", "-o", "{dir}/solution", "{sources}", "-lm"},
       {"{dir}/solution"},
       MainRule::program,
       1},
      {"C++",
       {".cpp", ".cc", ".cxx"},
       {"c++", "-O2", "-o", "{dir}/solution", "{sources}"},
       {"{dir}/solution"},
       MainRule::program,
       1},
      {"Java",
       {".java"},
       {"javac", "-d", "{dir}", "{sources}"},
       {"java", "-cp", "{dir}", "{main}"},
       MainRule::java_class,
       1},
      {"Python", {".py"}, {}, {"python3", "{main}"}, MainRule::python_file, 1},
  };
}

std::vector<Language> read_languages(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the languages '" + path + "'");
  std::vector<Language> table;
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // For "  run  python3 {main} ", first is 2, key_end 5 and value_at 7, giving "run" and
    // "python3 {main}". A lone key leaves key_end at npos, which substr clamps to the end of the
    // line.
    const std::size_t key_end = line.find_first_of(" \t", first);
    const std::string key = line.substr(first, key_end - first);
    const std::size_t value_at =
        key_end == std::string::npos ? line.size() : line.find_first_not_of(" \t", key_end);
    std::string value = value_at == std::string::npos ? "" : line.substr(value_at);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (!take_line(table, key, value)) {
      std::string message = path;
      message.append(":").append(std::to_string(number)).append(": not a valid line: ");
      message.append(line);
      throw std::runtime_error(message);
    }
  }
  // These checks wait for the end of the file because an entry's keys may come in any order. An
  // empty build is allowed, and main and time-factor have defaults.
  for (const Language& l : table) {
    if (l.extensions.empty() || l.run.empty())
      throw std::runtime_error(path + ": the language '" + l.name + "' needs extensions and run");
  }
  if (table.empty()) throw std::runtime_error(path + " names no language");
  return table;
}

const Language* language_of_extension(const std::vector<Language>& table, std::string_view ext) {
  // The first entry listing the extension wins, and case counts: ".C" does not match ".c".
  for (const Language& l : table) {
    for (const std::string& e : l.extensions) {
      if (e == ext) return &l;
    }
  }
  return nullptr;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

Language* language_named(std::vector<Language>& table, std::string_view name) {
  for (Language& l : table) {
    if (same_ignoring_case(l.name, name)) return &l;
  }
  return nullptr;
}

std::string languages_text(const std::vector<Language>& table) {
  const auto words = [](const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& word : list) text += " " + word;
    return text;
  };
  std::string text;
  for (const Language& l : table) {
    char factor[40];
    // Seventeen significant digits bring back the same double when read again: 0.1 is written
    // 0.10000000000000001.
    std::snprintf(factor, sizeof factor, "%.17g", l.time_factor);
    text += "language " + l.name + "\nextensions" + words(l.extensions) + "\n";
    // take_line refuses a build key with no words, so an empty command must be left out for the
    // text to be readable again.
    if (!l.build.empty()) text += "build" + words(l.build) + "\n";
    text += "run" + words(l.run) + "\nmain " + main_rule(l.main).name + "\ntime-factor " + factor +
            "\n";
  }
  return text;
}

}  // namespace factor::check
