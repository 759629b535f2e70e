// Finding a submission's language and main from its files: the sources are
// the files below it whose extensions the table knows; one language or a
// clear problem; then its main by its language's rule (main_rules.hpp).
#include "submission.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "main_rules.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFiles = 1000;  // entries of a submission's folder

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

}  // namespace

bool names_submission(const std::string& argument, const std::vector<Language>& table) {
  std::error_code error;
  const fs::path path(argument);
  if (fs::is_directory(path, error)) return true;
  if (!fs::is_regular_file(path, error)) return false;
  // A source of a language the table lacks is a submission too (that
  // cannot be built), not a program: one that cannot be run is no program.
  return language_of_extension(table, path.extension().string()) != nullptr ||
         (!path.extension().empty() && access(argument.c_str(), X_OK) != 0);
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
    if (!folder) {
      s.problem = "no language builds " + path.extension().string() + " (the table has:";
      for (std::size_t i = 0; i < table.size(); ++i)
        s.problem += (i == 0 ? " " : ", ") + table[i].name;
      s.problem += "), and the file is not executable (chmod +x " + argument + ")";
    }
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
  if (const auto find = main_rule(s.language.main).find) s.main = find(base, s.sources, s.problem);
  return s;
}

}  // namespace factor::check
