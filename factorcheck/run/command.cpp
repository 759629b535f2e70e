// Finding a command's program and making its words absolute.
#include "command.hpp"

#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace factor::check {

// The path of this program, which the checks run again as the measuring
// helper and as the reference solver.
std::string own_path(const char* argv0) {
#if defined(__linux__)
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) return std::string(path, static_cast<std::size_t>(n));
#elif defined(__APPLE__)
  char path[PATH_MAX];
  std::uint32_t size = sizeof path;
  if (_NSGetExecutablePath(path, &size) == 0) return path;
#endif
  return argv0;
}

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// path (entries separated by ':') with each entry that exists made absolute.
std::string absolute_class_path(const std::string& path) {
  std::string result;
  std::string_view rest = path;
  for (;;) {
    const std::size_t end = rest.find(':');
    std::string entry(rest.substr(0, end));
    struct stat st {};
    if (!entry.empty() && entry[0] != '/' && stat(entry.c_str(), &st) == 0) {
      std::error_code error;
      entry = std::filesystem::absolute(entry, error).lexically_normal().string();
    }
    result += entry;
    if (end == std::string_view::npos) return result;
    result += ':';
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<std::string> path_folders() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  std::vector<std::string> folders;
  // Invariant: folders holds the entries before rest, rest those after.
  for (;;) {
    const std::size_t end = rest.find(':');
    const std::string_view entry = rest.substr(0, end);
    folders.emplace_back(entry.empty() ? std::string_view(".") : entry);
    if (end == std::string_view::npos) return folders;
    rest.remove_prefix(end + 1);
  }
}

// The file that execvp would run for name, or nothing.
std::optional<std::string> find_command(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    if (is_executable_file(name)) return name;
    return std::nullopt;
  }
  for (const std::string& folder : path_folders()) {
    std::string candidate = folder;
    candidate += '/';
    candidate += name;
    if (is_executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

bool is_class_path_option(const std::string& word) {
  return word == "-cp" || word == "-classpath" || word == "--class-path";
}

// command with its program found (program: an absolute path), every word
// that names a file (not a folder) in the caller's folder made absolute, and
// so every entry of a class path (java -cp DIR:FILE), since runs start in
// folders of their own.
std::vector<std::string> resolved_command(const std::vector<std::string>& command,
                                          const std::string& found, std::string& program) {
  std::error_code error;
  program = std::filesystem::absolute(found, error).lexically_normal().string();
  std::vector<std::string> words = command;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string& w = words[i];
    if (i > 0 && is_class_path_option(words[i - 1])) {
      w = absolute_class_path(w);
      continue;
    }
    if (i == 0 && w.find('/') == std::string::npos) {
      w = program;
      continue;
    }
    if (w.empty() || w[0] == '/') continue;
    struct stat st {};
    if (i > 0 && (w[0] == '-' || stat(w.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) continue;
    w = std::filesystem::absolute(w, error).lexically_normal().string();
  }
  return words;
}

// Why find_command finds nothing for name.
std::string why_not_runnable(const std::string& name) {
  if (name.find('/') == std::string::npos) return "no such program on PATH";
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return "no such file";
  if (S_ISDIR(st.st_mode)) return "a folder, not a program";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return "the file is not executable (chmod +x " + name + ")";
}

}  // namespace factor::check
