// The bubblewrap command line, the check that it works, and the step that
// hands it the seccomp filter.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "command.hpp"
#include "process_tree.hpp"
#include "seccomp_filter.hpp"

namespace factor::check {
namespace {

// The unprivileged id inside the sandbox (the usual "nobody").
constexpr const char* kSandboxId = "65534";
constexpr int kProbeSeconds = 10;
constexpr std::size_t kKeptOutput = 64 << 10;  // bwrap's help is some 5 KiB
// The descriptor on which bubblewrap reads the filter.
constexpr int kFilterFd = 10;

// The system's top-level folders: links into /usr made again, folders shown.
void add_system(std::vector<std::string>& words) {
  words.insert(words.end(), {"--ro-bind", "/usr", "/usr", "--ro-bind", "/etc", "/etc"});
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
}

// Under root the sandbox's user is root's own outside, so what only root
// may read in /etc (shadow, keys) is covered: the files by an empty one,
// the folders by an empty one.
void add_root_covers(std::vector<std::string>& words) {
  if (geteuid() != 0) return;
  std::error_code error;
  namespace fs = std::filesystem;
  fs::recursive_directory_iterator it("/etc", fs::directory_options::skip_permission_denied, error);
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

// The writable memory: /tmp and /dev/shm bounded, or read-only without
// --size; /dev and the first process's /proc entry read-only.
void add_memory_folders(std::vector<std::string>& words, const SandboxView& view) {
  const std::string half = std::to_string(std::max<std::size_t>(view.memory_bytes / 2, 4096));
  words.insert(words.end(), {"--proc", "/proc", "--tmpfs", "/proc/1", "--remount-ro", "/proc/1",
                             "--dev", "/dev"});
  if (view.bounded_tmpfs) {
    words.insert(words.end(), {"--size", half, "--tmpfs", "/dev/shm", "--remount-ro", "/dev",
                               "--size", half, "--tmpfs", "/tmp"});
  } else {
    words.insert(words.end(), {"--remount-ro", "/dev", "--dir", "/tmp"});
  }
}

struct Brief {
  int status = -1;  // the exit status, -1 when it did not exit by itself in time
  std::string output;
};

// Runs argv (argv[0] a path) with standard output and error on one pipe,
// at most kProbeSeconds.
Brief run_briefly(std::vector<std::string> command) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& w : command) argv.push_back(w.data());
  argv.push_back(nullptr);
  Brief brief;
  int out[2];
  if (pipe(out) != 0) return {-1, std::string("pipe: ") + std::strerror(errno)};
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return {-1, std::string("fork: ") + std::strerror(errno)};
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kProbeSeconds);
  for (;;) {
    pollfd fd{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (brief.output.size() < kKeptOutput) brief.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  const int status = kill_and_reap(pid);
  if (WIFEXITED(status)) brief.status = WEXITSTATUS(status);
  return brief;
}

}  // namespace

std::vector<std::string> sandbox_command(const std::string& self, const std::string& bwrap,
                                         const SandboxView& view) {
  std::vector<std::string> words = {
      self,    "--internal-sandbox", bwrap,          "--unshare-all", "--unshare-user",
      "--uid", kSandboxId,           "--gid",        kSandboxId,      "--cap-drop",
      "ALL",   "--die-with-parent",  "--new-session"};
  add_system(words);
  add_root_covers(words);
  add_memory_folders(words, view);
  for (const std::string& folder : view.shown)
    words.insert(words.end(), {"--ro-bind", folder, folder});
  for (const std::string& folder : view.writable)
    words.insert(words.end(), {"--bind", folder, folder});
  // After every folder, so that a file covered inside one stays covered.
  for (const std::string& file : view.covered)
    words.insert(words.end(), {"--ro-bind", "/dev/null", file});
  return words;
}

std::string probe_sandbox(const std::vector<std::string>& words,
                          const std::vector<std::string>& check) {
  std::vector<std::string> command = words;
  command.insert(command.end(), {"--chdir", "/", "--"});
  command.insert(command.end(), check.begin(), check.end());
  Brief brief = run_briefly(command);
  if (brief.status == 0) return "";
  std::string& message = brief.output;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (message.empty()) message = "it cannot start a run";
  return message;
}

std::string find_bwrap() {
  for (const std::string& folder : path_folders()) {
    std::string candidate = folder + "/bwrap";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool bwrap_has_option(const std::string& bwrap, const std::string& option) {
  const Brief help = run_briefly({bwrap, "--help"});
  return help.output.find(option + " ") != std::string::npos;
}

int sandbox_main(int argc, char** argv) {
  if (argc < 1) return 127;
  const std::string filter = sandbox_seccomp_filter();
  int fds[2];
  if (filter.empty() || pipe(fds) != 0 ||
      write(fds[1], filter.data(), filter.size()) != static_cast<ssize_t>(filter.size()) ||
      close(fds[1]) != 0 || (fds[0] != kFilterFd && dup2(fds[0], kFilterFd) < 0)) {
    std::fprintf(stderr, "factorcheck: the sandbox's filter: %s\n", std::strerror(errno));
    return 127;
  }
  if (fds[0] != kFilterFd) close(fds[0]);
  // The filter at once; the root read-only after the run's folder, whose
  // place bubblewrap makes in it, that is before the command ("--").
  std::vector<std::string> words(argv, argv + argc);
  words.insert(words.begin() + 1, {"--seccomp", std::to_string(kFilterFd)});
  auto end = std::find(words.begin() + 1, words.end(), "--");
  words.insert(end, {"--remount-ro", "/"});
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
  std::fprintf(stderr, "factorcheck: cannot run %s: %s\n", argv[0], std::strerror(errno));
  return 127;
}

}  // namespace factor::check
