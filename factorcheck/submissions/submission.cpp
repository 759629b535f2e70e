// Finding a submission's language and main from its files: the sources are
// the files below it whose extensions the table knows; one language or a
// clear problem. Java's main class is the class before a static main method (with
// the file's package); Python's main is the only source, else main.py, else
// the one file that tests __name__.
#include "submission.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace factor::check {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFiles = 1000;  // entries of a submission's folder

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files below folder (relative, sorted), without hidden ones or links;
// false when there are more than kMaxFiles entries (no submission is that
// large: a folder such as /tmp given by mistake).
bool files_below(const fs::path& folder, std::vector<std::string>& files) {
  std::error_code error;
  fs::recursive_directory_iterator it(folder, error), end;
  for (std::size_t seen = 0; !error && it != end; it.increment(error)) {
    if (++seen > kMaxFiles) return false;
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && !it->is_symlink())
      files.push_back(fs::relative(it->path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return true;
}

// The words of Java source text: identifiers, and each other character that
// is not blank, comments left out.
std::vector<std::string> java_tokens(const std::string& text) {
  std::vector<std::string> tokens;
  const auto word_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
  };
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "//") == 0) {
      at = text.find('\n', at);
    } else if (text.compare(at, 2, "/*") == 0) {
      at = text.find("*/", at + 2);
      if (at != std::string::npos) at += 2;
    } else if (word_char(text[at])) {
      std::size_t end = at;
      while (end < text.size() && word_char(text[end])) ++end;
      tokens.push_back(text.substr(at, end - at));
      at = end;
    } else {
      if (std::isspace(static_cast<unsigned char>(text[at])) == 0) tokens.emplace_back(1, text[at]);
      ++at;
    }
    if (at == std::string::npos) break;
  }
  return tokens;
}

// The class of tokens that declares "static ... void main(", with the
// package of the file; "" when none does.
std::string java_main_class(const std::vector<std::string>& t) {
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    if (t[i] != "main" || t[i + 1] != "(" || t[i - 1] != "void") continue;
    bool is_static = false;
    for (std::size_t k = i - 1; k > 0 && t[k - 1] != ";" && t[k - 1] != "{" && t[k - 1] != "}"; --k)
      is_static = is_static || t[k - 1] == "static";
    if (!is_static) continue;
    std::string name;
    for (std::size_t k = 0; k + 1 < i; ++k) {
      if (t[k] == "class" || t[k] == "record" || t[k] == "enum" || t[k] == "interface")
        name = t[k + 1];
    }
    std::string package;
    for (std::size_t k = 0; k + 1 < t.size() && t[0] == "package" && t[k + 1] != ";"; ++k)
      package += t[k + 1];
    if (name.empty() || package.empty()) return name;
    package += '.';
    package += name;
    return package;
  }
  return "";
}

// The main class of Java sources: the one class that declares a main method.
std::string java_main(const Submission& s, std::string& problem) {
  std::vector<std::string> found;
  for (const std::string& source : s.sources) {
    const std::string name = java_main_class(java_tokens(text_of(fs::path(s.path) / source)));
    if (!name.empty()) found.push_back(name);
  }
  if (found.size() == 1) return found[0];
  problem = found.empty() ? "no class with a main method"
                          : "main methods in several classes: " + found[0] + ", " + found[1];
  return "";
}

std::string python_main(const Submission& s, std::string& problem) {
  if (s.sources.size() == 1) return s.sources[0];
  std::vector<std::string> testing;
  for (const std::string& source : s.sources) {
    if (source == "main.py") return source;
    if (text_of(fs::path(s.path) / source).find("__main__") != std::string::npos)
      testing.push_back(source);
  }
  if (testing.size() == 1) return testing[0];
  problem = "which Python file is the program: no main.py, and " +
            std::string(testing.empty() ? "none" : "more than one") + " tests __main__";
  return "";
}

}  // namespace

bool names_submission(const std::string& argument, const std::vector<Language>& table) {
  std::error_code error;
  const fs::path path(argument);
  if (fs::is_directory(path, error)) return true;
  return fs::is_regular_file(path, error) &&
         language_of_extension(table, path.extension().string()) != nullptr;
}

Submission find_submission(const std::string& argument, const std::vector<Language>& table) {
  Submission s;
  std::error_code error;
  const fs::path path = fs::absolute(argument, error);
  const bool folder = fs::is_directory(path, error);
  s.path = path.string();
  std::vector<std::string> files;
  if (!folder) files.push_back(path.filename().string());
  if (folder && !files_below(path, files)) {
    s.problem = "more than " + std::to_string(kMaxFiles) + " files: not a submission";
    return s;
  }
  std::map<std::string, std::vector<std::string>> by_language;
  for (const std::string& file : files) {
    if (const Language* l = language_of_extension(table, fs::path(file).extension().string())) {
      by_language[l->name].push_back(file);
      s.language = *l;
    }
  }
  if (by_language.size() != 1) {
    s.problem = "no source of a known language";
    if (by_language.size() > 1) {
      s.problem = "sources of " + std::to_string(by_language.size()) + " languages:";
      for (const auto& [name, sources] : by_language)
        s.problem += " " + name + " (" + sources[0] + (sources.size() > 1 ? ", ...)" : ")");
    }
    return s;
  }
  s.sources = by_language.begin()->second;
  s.makefile = folder && (fs::is_regular_file(path / "Makefile", error) ||
                          fs::is_regular_file(path / "makefile", error));
  const fs::path base = folder ? path : path.parent_path();
  Submission lookup = s;
  lookup.path = base.string();
  if (s.language.main == MainRule::java_class) s.main = java_main(lookup, s.problem);
  if (s.language.main == MainRule::python_file) s.main = python_main(lookup, s.problem);
  return s;
}

}  // namespace factor::check
