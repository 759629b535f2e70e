// The main rules: each one's finder and its row. Java's main class is the
// class before a static main method (with the file's package); Python's
// main is the only source, else main.py, else the one package with a
// __main__.py (its folder), else the one file that tests __name__.
#include "main_rules.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace factor::check {
namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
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
std::string java_main(const std::string& folder, const std::vector<std::string>& sources,
                      std::string& problem) {
  std::vector<std::string> found;
  for (const std::string& source : sources) {
    const std::string name = java_main_class(java_tokens(text_of(fs::path(folder) / source)));
    if (!name.empty()) found.push_back(name);
  }
  if (found.size() == 1) return found[0];
  problem = found.empty() ? "no class with a main method"
                          : "main methods in several classes: " + found[0] + ", " + found[1];
  return "";
}

// The main of Python sources: the only file, else main.py, else the one
// package with a __main__.py (its folder, which python3 runs as its
// __main__.py, "." for the submission's own), else the one file that tests
// __name__ against "__main__".
std::string python_main(const std::string& folder, const std::vector<std::string>& sources,
                        std::string& problem) {
  if (sources.size() == 1) return sources[0];
  std::vector<std::string> packages;
  for (const std::string& source : sources) {
    if (source == "main.py") return source;
    const fs::path path(source);
    if (path.filename() == "__main__.py")
      packages.push_back(path.has_parent_path() ? path.parent_path().string() : ".");
  }
  if (packages.size() == 1) return packages[0];
  std::vector<std::string> testing;
  for (const std::string& source : sources) {
    if (text_of(fs::path(folder) / source).find("__main__") != std::string::npos)
      testing.push_back(source);
  }
  if (testing.size() == 1) return testing[0];
  problem = "which Python file is the program: no main.py, and " +
            std::string(testing.empty() ? "none" : "more than one") + " tests __main__";
  return "";
}

constexpr MainRuleRow kMainRules[] = {
    {MainRule::program, "program", nullptr, false},
    {MainRule::java_class, "java-class", java_main, false},
    {MainRule::python_file, "python-file", python_main, true},
};
static_assert(std::size(kMainRules) == static_cast<std::size_t>(MainRule::python_file) + 1,
              "a row for every MainRule");

}  // namespace

std::span<const MainRuleRow> main_rules() { return kMainRules; }

const MainRuleRow& main_rule(MainRule rule) { return kMainRules[static_cast<std::size_t>(rule)]; }

const MainRuleRow* main_rule_named(std::string_view name) {
  for (const MainRuleRow& row : kMainRules) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace factor::check
