// The interpreters: which take a script file and whether it is there, and
// following the executions of a launcher to the interpreter it starts.
#include "interpreter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/ptrace.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_tree.hpp"

namespace factor::check {
namespace {

// The interpreters whose first word after their options is a script file,
// by their names without a version (python3.12: python).
constexpr const char* kInterpreters[] = {"python", "pypy", "perl",   "ruby",  "node",    "nodejs",
                                         "bash",   "sh",   "dash",   "zsh",   "ksh",     "mksh",
                                         "php",    "lua",  "luajit", "tclsh", "Rscript", "julia"};
// Their options after which no script file follows (the program's text is
// given, or read from standard input, or a module is named) and those that
// take the next word as their value.
constexpr const char* kTextOptions[] = {"-c", "-e", "-E",     "-m",      "-r",        "-p",
                                        "-s", "-",  "--eval", "--print", "--command", "-i"};
constexpr const char* kValueOptions[] = {"-W", "-X", "-I", "-O", "--require", "-o"};

bool one_of(const std::string& word, const auto& table) {
  for (const char* entry : table) {
    if (word == entry) return true;
  }
  return false;
}

// The name of program without its folder and its version (digits, dots,
// dashes at its end).
std::string interpreter_name(const std::string& program) {
  std::string name = std::filesystem::path(program).filename().string();
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) != 0 ||
                           name.back() == '.' || name.back() == '-')) {
    name.pop_back();
  }
  return name;
}

}  // namespace

std::optional<std::string> missing_script(const std::vector<std::string>& command) {
  if (command.empty() || !one_of(interpreter_name(command[0]), kInterpreters)) return std::nullopt;
  // Invariant: command[1, i) are the interpreter's options (and their values).
  for (std::size_t i = 1; i < command.size(); ++i) {
    const std::string& word = command[i];
    if (one_of(word, kTextOptions)) return std::nullopt;
    if (one_of(word, kValueOptions)) {
      ++i;
      continue;
    }
    if (word == "--" && i + 1 < command.size()) {
      ++i;
    } else if (word.size() > 1 && word[0] == '-') {
      continue;
    }
    struct stat st {};
    if (stat(command[i].c_str(), &st) == 0) return std::nullopt;
    return "no such script file '" + command[i] + "'";
  }
  return std::nullopt;  // no script: it is read from standard input
}

std::string behind_launcher(const std::string& name, const std::string& program) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  char head[2] = {};
  std::ifstream file(program, std::ios::binary);
  if (!file.read(head, 2) || head[0] != '#' || head[1] != '!') return "";
  const Interpreter found = find_interpreter(program);
  const std::string real = std::filesystem::path(found.program).filename().string();
  return found.error.empty() && real.rfind(name, 0) == 0 ? found.program : "";
}

std::string installation_of(const std::string& real) {
  const std::filesystem::path folder = std::filesystem::path(real).parent_path();
  const std::string name = folder.filename().string();
  if ((name == "bin" || name == "sbin") && folder.parent_path() != folder.root_path()) {
    return folder.parent_path().string();
  }
  return folder.string();
}

#ifdef __linux__
namespace {

std::string exe_of(pid_t pid) {
  char path[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The folders of the files that pid has mapped (its libraries).
std::vector<std::string> mapped_folders(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> folders;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find(" /");
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash + 1);
    std::error_code error;
    const std::string folder = std::filesystem::canonical(file, error).parent_path().string();
    if (!error && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

[[noreturn]] void become_traced(const std::string& program) {
  setpgid(0, 0);
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
  raise(SIGSTOP);
  execl(program.c_str(), program.c_str(), "--version", static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

Interpreter find_interpreter(const std::string& program) {
  Interpreter found;
  const pid_t pid = fork();
  if (pid < 0) return {"", {}, std::string("fork: ") + std::strerror(errno)};
  if (pid == 0) become_traced(program);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kInterpreterSeconds);
  bool started = false;
  bool reaped = false;
  std::string last;
  // Invariant: last is the file that the traced process executed last.
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == 0) {
      if (std::chrono::steady_clock::now() > until) {
        found.error = "it did not end within " + std::to_string(kInterpreterSeconds) + " s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (got < 0 || !WIFSTOPPED(status)) {  // it ended
      reaped = got == pid;
      break;
    }
    int pass = 0;
    const int event = status >> 16;
    if (!started && WSTOPSIG(status) == SIGSTOP) {
      started = true;
      ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACEEXEC | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    } else if (event == PTRACE_EVENT_EXEC) {
      last = exe_of(pid);
    } else if (event == PTRACE_EVENT_EXIT) {
      found.folders = mapped_folders(pid);
    } else if (WSTOPSIG(status) != SIGTRAP) {
      pass = WSTOPSIG(status);
    }
    // The signal to pass on travels in ptrace's pointer argument.
    ptrace(PTRACE_CONT, pid, nullptr,
           reinterpret_cast<void*>(static_cast<long>(pass)));  // NOLINT(performance-no-int-to-ptr)
  }
  if (!reaped) kill_and_reap(pid);
  if (!found.error.empty()) return found;
  if (last.empty()) return {"", {}, "it could not be followed to the interpreter it starts"};
  found.program = last;
  found.folders.insert(found.folders.begin(), installation_of(last));
  return found;
}
#else
Interpreter find_interpreter(const std::string&) {
  return {"", {}, "an interpreter is found only on Linux"};
}
#endif

}  // namespace factor::check
