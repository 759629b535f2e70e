// A key as the SHA-256 of its parts, each part written with its length
// before it so that no two lists of parts give one text.
#include "result_keys.hpp"

#include <filesystem>
#include <system_error>

#include "command.hpp"
#include "content_digest.hpp"
#include "languages.hpp"
#include "sha256.hpp"

namespace factor::check {
namespace {

void part(std::string& text, const std::string& bytes) {
  text += std::to_string(bytes.size()) + ":" + bytes;
}

// A command's files: its program as found on PATH, and each later word
// that names a regular file or a folder.
void add_command_files(std::string& text, const std::vector<std::string>& command) {
  namespace fs = std::filesystem;
  const std::optional<std::string> program = find_command(command[0]);
  part(text, program ? file_digest(*program) : "not found");
  for (std::size_t i = 1; i < command.size(); ++i) {
    std::error_code error;
    if (fs::is_regular_file(command[i], error)) {
      part(text, "file " + file_digest(command[i]));
    } else if (fs::is_directory(command[i], error)) {
      part(text, "folder " + folder_digest(command[i]));
    }
  }
}

}  // namespace

std::string own_digest(const std::string& self) { return file_digest(self); }

std::string result_key(const std::string& own, const std::string& cases_digest,
                       const SolutionRun& run, const Builds& builds) {
  std::string text = "factorcheck result key 1\n";
  part(text, own);
  part(text, cases_digest);
  for (const std::string& word : run.solution.command) part(text, word);
  const std::string copy = builds.copy_digest(run.solution.id);
  if (copy.empty()) {
    add_command_files(text, run.solution.command);
  } else {
    std::vector<Language> table = builds.languages();
    const Language* language = language_named(table, run.language);
    part(text, language != nullptr ? languages_text({*language}) : run.language);
    part(text, copy);
  }
  return sha256_hex(text);
}

}  // namespace factor::check
