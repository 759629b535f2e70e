// Finding a submission's language and main from its files: the sources are
// the files below it whose extensions the table knows; one language or a
// clear problem. Java's main class is the class before a main method (with
// the file's package); Python's main is the only source, else main.py, else
// the one file that tests __name__.
#include "submission.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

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

// The main class of Java sources: the one class that declares a main method.
std::string java_main(const Submission& s, std::string& problem) {
  static const std::regex kMain(R"(\bstatic\b[^;{}()=]*\bvoid\s+main\s*\()");
  static const std::regex kClass(R"(\b(class|record|enum|interface)\s+([A-Za-z_$][\w$]*))");
  static const std::regex kPackage(R"(^\s*package\s+([\w.]+)\s*;)", std::regex::multiline);
  std::vector<std::string> found;
  for (const std::string& source : s.sources) {
    const std::string text = text_of(fs::path(s.path) / source);
    std::smatch main;
    if (!std::regex_search(text, main, kMain)) continue;
    std::string name;
    const std::string before = text.substr(0, static_cast<std::size_t>(main.position(0)));
    for (std::sregex_iterator c(before.begin(), before.end(), kClass), end; c != end; ++c)
      name = (*c)[2];
    std::smatch package;
    if (std::regex_search(text, package, kPackage)) name.insert(0, package[1].str() + ".");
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
