// The identity of a path by stat, and the whole write: mkstemp beside the
// target, write, fsync, the mode, rename; in place for what is no regular
// file.
#include "file_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace factor::check {
namespace {

namespace fs = std::filesystem;

// The file that path leads to through its symbolic links, made absolute;
// path itself when the links cannot be followed.
std::string target_of(const std::string& path) {
  std::error_code error;
  const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? path : target.string();
}

std::string folder_of(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// Writes all of text to fd; false with errno set where it could not.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string failed(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

// The mode that a new file gets: 0666 less the process's umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

std::string write_in_place(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failed(path, errno);
  const bool written = write_all(fd, text);
  const int error = errno;
  if (close(fd) != 0 && written) return failed(path, errno);
  return written ? "" : failed(path, error);
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return FileIdentity{st.st_dev, st.st_ino, ""};
  const std::string target = target_of(path);
  if (stat(folder_of(target).c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, fs::path(target).filename().string()};
}

std::string why_not_writable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "";  // a pipe or a device, written in place
  }
  const std::string folder = folder_of(target_of(path));
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "its folder '" + folder + "' does not exist";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "its folder '" + folder + "': " + std::strerror(errno);
  return "";
}

std::string write_whole(const std::string& path, std::string_view text) {
  struct stat st {};
  const std::string target = target_of(path);
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return write_in_place(path, text);
  std::string temporary =
      folder_of(target) + "/." + fs::path(target).filename().string() + ".factorcheck-XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return failed(path, errno);
  temporary = name.data();
  const mode_t mode = exists ? static_cast<mode_t>(st.st_mode & 07777) : new_file_mode();
  bool done = write_all(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (done) return "";
  unlink(temporary.c_str());
  return failed(path, error);
}

}  // namespace factor::check
