// The bubblewrap command line, and the check that it works here.
#include "sandbox.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace factor::check {
namespace {

// The unprivileged id inside the sandbox (the usual "nobody").
constexpr const char* kSandboxId = "65534";
constexpr int kProbeSeconds = 10;

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> path_folders() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t end = rest.find(':');
    if (end != 0) folders.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return folders;
}

}  // namespace

std::vector<std::string> sandbox_command(const std::string& bwrap, const std::string& visible,
                                         const std::vector<std::string>& hidden) {
  std::vector<std::string> words = {
      bwrap,           "--unshare-all", "--unshare-user", "--uid", kSandboxId,
      "--gid",         kSandboxId,      "--cap-drop",     "ALL",   "--die-with-parent",
      "--new-session", "--ro-bind",     "/usr",           "/usr",  "--ro-bind",
      "/etc",          "/etc"};
  for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
    struct stat st {};
    if (lstat(top, &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      const ssize_t n = readlink(top, target, sizeof target - 1);
      if (n <= 0) continue;
      words.insert(words.end(),
                   {"--symlink", std::string(target, static_cast<std::size_t>(n)), top});
    } else {
      words.insert(words.end(), {"--ro-bind", top, top});
    }
  }
  // Under root the sandbox's user is root's own outside, so what only root
  // may read in /etc (shadow, keys) is covered: the files by an empty one,
  // the folders by an empty one.
  if (geteuid() == 0) {
    std::error_code error;
    namespace fs = std::filesystem;
    fs::recursive_directory_iterator it("/etc", fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      struct stat st {};
      const std::string path = it->path().string();
      if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || (st.st_mode & S_IROTH) != 0) {
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        words.insert(words.end(), {"--tmpfs", path});
        it.disable_recursion_pending();
      } else if (S_ISREG(st.st_mode)) {
        words.insert(words.end(), {"--ro-bind", "/dev/null", path});
      }
    }
  }
  words.insert(words.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp"});
  if (!visible.empty()) words.insert(words.end(), {"--ro-bind", visible, visible});
  for (const std::string& file : hidden)
    words.insert(words.end(), {"--ro-bind", "/dev/null", file});
  return words;
}

std::vector<std::string> our_visible_programs(const std::string& self, const std::string& visible) {
  std::vector<std::string> folders = path_folders();
  folders.insert(folders.end(), {"/usr/local/bin", "/usr/bin", "/bin"});
  folders.push_back(std::filesystem::path(self).parent_path().string());
  if (!visible.empty()) folders.push_back(visible);
  std::vector<std::string> found;
  auto add = [&](const std::string& file) {
    if (file.empty() || !exists(file)) return;
    // Only what the sandbox shows: the system's folders and the visible one.
    const bool shown = file.rfind("/usr/", 0) == 0 || file.rfind("/etc/", 0) == 0 ||
                       file.rfind("/bin/", 0) == 0 || file.rfind("/sbin/", 0) == 0 ||
                       (!visible.empty() && file.rfind(visible + "/", 0) == 0);
    if (!shown) return;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    for (const std::string& f : {file, error ? std::string() : real.string()}) {
      if (!f.empty() && std::find(found.begin(), found.end(), f) == found.end()) found.push_back(f);
    }
  };
  for (const std::string& folder : folders) {
    for (const char* name : kOurPrograms) add(folder + "/" + name);
  }
  add(self);
  return found;
}

std::string find_bwrap() {
  for (const std::string& folder : path_folders()) {
    std::string candidate = folder + "/bwrap";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string probe_sandbox(const std::vector<std::string>& words) {
  std::vector<std::string> command = words;
  command.insert(command.end(), {"--", "/bin/true"});
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& w : command) argv.push_back(w.data());
  argv.push_back(nullptr);
  int err[2];
  if (pipe(err) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t pid = fork();
  if (pid < 0) {
    close(err[0]);
    close(err[1]);
    return std::string("fork: ") + std::strerror(errno);
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(err[1]);
  std::string message;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kProbeSeconds);
  for (;;) {
    pollfd fd{err[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (message.size() < 4096) message.append(buffer, static_cast<std::size_t>(n));
  }
  close(err[0]);
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (message.empty()) message = "it cannot start a run";
  return message;
}

}  // namespace factor::check
