// The measuring helper. Its process tree and who ends whom are drawn in
// docs/design.md. In short: the helper is a child subreaper, so that every
// process of the run, however it detached itself (setsid, double fork, a
// group of its own), stays below it; it looks at them every tick and ends
// them all when the first process ends, when a limit is passed, when it is
// asked to stop (SIGTERM) and when its parent, factorcheck, ends
// (PR_SET_PDEATHSIG, and its parent's id checked every tick).
#include "run_guard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "process_tree.hpp"

namespace factor::check {
namespace {

constexpr int kReportFd = 3;
constexpr const char* kStopWords[] = {"none", "wall", "cpu", "memory", "processes", "stopped"};
// Processes that the sandbox adds to a run: its monitor and its first process.
constexpr unsigned kSandboxProcesses = 2;

volatile sig_atomic_t stop_requested = 0;
int wake_pipe[2] = {-1, -1};

void on_signal(int signal) {
  const int saved = errno;
  if (signal == SIGTERM) stop_requested = 1;
  const char byte = 0;
  if (write(wake_pipe[1], &byte, 1) < 0) {
  }  // full: a wake is pending anyway
  errno = saved;
}

std::string number(long long value) { return std::to_string(value); }

bool parse_ll(const char* text, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= 0;
}

// The small fixed environment of a run.
std::vector<std::string> run_environment(const std::string& folder) {
  return {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + folder, "TMPDIR=/tmp", "LANG=C.UTF-8"};
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  p.reserve(words.size() + 1);
  for (std::string& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

void set_limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// The child, before it becomes the run's first process: a session of its own
// (no controlling terminal, apart from the helper's group), the per-process
// limits, the folder, nothing open but the standard streams.
[[noreturn]] void become_run(const std::string& program, std::vector<char*>& argv,
                             std::vector<char*>& env, const std::string& folder,
                             const RunLimits& limits, int exec_pipe) {
  setsid();
  for (const int s : {SIGPIPE, SIGTERM, SIGCHLD, SIGINT, SIGHUP}) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  set_limit(RLIMIT_CORE, 0);
  set_limit(RLIMIT_FSIZE, static_cast<rlim_t>(limits.file_bytes));
  // A backstop per process: the helper stops the run at the tick after its
  // processes together pass the limit.
  const double cpu = limits.cpu_seconds > 0 ? limits.cpu_seconds : limits.wall_seconds;
  set_limit(RLIMIT_CPU, static_cast<rlim_t>(std::ceil(cpu)) + 2);
  if (chdir(folder.c_str()) != 0) {
    const int e = errno;
    if (write(exec_pipe, &e, sizeof e) < 0) {
    }
    _exit(127);
  }
  const int max_fd = static_cast<int>(std::min<long>(sysconf(_SC_OPEN_MAX), 65536));
  for (int fd = 3; fd < max_fd; ++fd) {
    if (fd != exec_pipe) close(fd);
  }
  execve(program.c_str(), argv.data(), env.data());
  const int e = errno;
  if (write(exec_pipe, &e, sizeof e) < 0) {
  }
  _exit(127);
}

void report(const GuardReport& r) {
  if (r.setup_error != 0) {
    dprintf(kReportFd, "setup %d\n", r.setup_error);
  } else if (r.exec_error != 0) {
    dprintf(kReportFd, "exec %d\n", r.exec_error);
  } else {
    dprintf(kReportFd, "done %d %d %lld %ld %s\n", r.status, r.signal, r.cpu_microseconds,
            r.max_rss_kb, kStopWords[static_cast<int>(r.stop)]);
  }
}

long long children_cpu_microseconds(long* max_rss_kb) {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  if (max_rss_kb != nullptr) {
    *max_rss_kb = usage.ru_maxrss;
#ifdef __APPLE__
    *max_rss_kb /= 1024;  // bytes on macOS
#endif
  }
  return (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
         usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

}  // namespace

std::string run_folder_name() {
  static unsigned long long count = 0;
  static const unsigned long long salt = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
           static_cast<unsigned long long>(now.tv_sec);
  }();
  const unsigned long long n = ++count;
  const char* tmp = std::getenv("TMPDIR");
  char name[96];
  std::snprintf(name, sizeof name, "/factorcheck-run-%ld-%llu-%016llx", static_cast<long>(getpid()),
                n, salt ^ (n * 0xBF58476D1CE4E5B9ull));
  return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + name;
}

std::vector<std::string> guard_command(const std::string& self, const std::string& folder,
                                       const std::string& program,
                                       const std::vector<std::string>& argv,
                                       const RunLimits& limits,
                                       const std::vector<std::string>& sandbox) {
  const double cpu = limits.cpu_seconds > 0 ? limits.cpu_seconds : limits.wall_seconds;
  std::vector<std::string> words = {
      self,
      "--internal-measure",
      number(getpid()),
      number(std::llround(limits.wall_seconds * 1e6)),
      number(std::llround(cpu * 1e6)),
      number(static_cast<long long>(limits.memory_bytes)),
      number(limits.processes + (sandbox.empty() ? 0 : kSandboxProcesses)),
      number(static_cast<long long>(limits.file_bytes)),
      folder,
      program,
      number(static_cast<long long>(sandbox.size()))};
  words.insert(words.end(), sandbox.begin(), sandbox.end());
  words.push_back("--");
  words.insert(words.end(), argv.begin(), argv.end());
  return words;
}

bool parse_guard_report(const std::string& text, GuardReport& r) {
  std::istringstream in(text);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (++lines > 1) return false;
    std::istringstream words(line);
    std::string kind, stop, rest;
    if (!(words >> kind)) return false;
    if (kind == "setup") {
      if (!(words >> r.setup_error) || r.setup_error <= 0) return false;
    } else if (kind == "exec") {
      if (!(words >> r.exec_error) || r.exec_error <= 0) return false;
    } else if (kind == "done") {
      if (!(words >> r.status >> r.signal >> r.cpu_microseconds >> r.max_rss_kb >> stop))
        return false;
      const auto* word = std::find(std::begin(kStopWords), std::end(kStopWords), stop);
      if (word == std::end(kStopWords)) return false;
      r.stop = static_cast<RunStop>(word - std::begin(kStopWords));
    } else {
      return false;
    }
    if (words >> rest) return false;
  }
  return lines == 1 && !text.empty() && text.back() == '\n';
}

int measure_main(int argc, char** argv) {
  // PARENT WALL_US CPU_US MEMORY PROCESSES FILE FOLDER PROGRAM N SANDBOX... -- ARGV...
  if (argc < 11) return 2;
  long long parent = 0, wall_us = 0, cpu_us = 0, memory = 0, processes = 0, file = 0, n = 0;
  if (!parse_ll(argv[0], parent) || !parse_ll(argv[1], wall_us) || !parse_ll(argv[2], cpu_us) ||
      !parse_ll(argv[3], memory) || !parse_ll(argv[4], processes) || !parse_ll(argv[5], file) ||
      !parse_ll(argv[8], n) || 9 + n >= argc || std::strcmp(argv[9 + n], "--") != 0) {
    return 2;
  }
  const std::string folder = argv[6];
  const std::string program = argv[7];
  std::vector<std::string> sandbox(argv + 9, argv + 9 + n);
  std::vector<std::string> run_argv(argv + 10 + n, argv + argc);
  if (run_argv.empty()) return 2;
  RunLimits limits;
  limits.file_bytes = static_cast<std::size_t>(file);
  // The per-process backstop of CPU time (become_run) follows the run's limits.
  limits.wall_seconds = static_cast<double>(wall_us) / 1e6;
  limits.cpu_seconds = static_cast<double>(cpu_us) / 1e6;
#ifdef __linux__
  // No other process of this user may read this one's memory or open its
  // descriptors (/proc/PID/fd/3), and every orphan of the run comes here.
  prctl(PR_SET_DUMPABLE, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
  if (getppid() != static_cast<pid_t>(parent)) return 0;  // factorcheck has ended already

  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  GuardReport result;
  if (pipe(wake_pipe) != 0) {
    result.setup_error = errno;
    report(result);
    return 0;
  }
  for (const int fd : wake_pipe) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGCHLD, &action, nullptr);

  // The run's folder, new: mkdir neither follows nor reuses what is there.
  int exec_pipe[2] = {-1, -1};
  if (mkdir(folder.c_str(), S_IRWXU) != 0) {
    result.setup_error = errno;
    report(result);
    return 0;
  }
  if (pipe(exec_pipe) != 0) {
    result.setup_error = errno;
    remove_tree(folder);
    report(result);
    return 0;
  }
  fcntl(exec_pipe[0], F_SETFD, FD_CLOEXEC);
  fcntl(exec_pipe[1], F_SETFD, FD_CLOEXEC);
  fcntl(kReportFd, F_SETFD, FD_CLOEXEC);

  std::vector<std::string> words;
  std::string exe = program;
  if (!sandbox.empty()) {
    // The sandbox's own command, the run's folder its only writable one.
    exe = sandbox[0];
    words = sandbox;
    words.insert(words.end(), {"--bind", folder, folder, "--chdir", folder, "--", program});
    words.insert(words.end(), run_argv.begin() + 1, run_argv.end());
  } else {
    words = run_argv;
  }
  std::vector<std::string> env_words = run_environment(folder);
  std::vector<char*> run_args = pointers(words);
  std::vector<char*> env = pointers(env_words);

  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    result.setup_error = errno;
    remove_tree(folder);
    report(result);
    return 0;
  }
  if (child == 0) become_run(exe, run_args, env, folder, limits, exec_pipe[1]);
  close(exec_pipe[1]);
  // Only the run reads standard input and writes the outputs.
  for (int fd = 0; fd < 3; ++fd) close(fd);
  int exec_errno = 0;
  while (read(exec_pipe[0], &exec_errno, sizeof exec_errno) < 0 && errno == EINTR) {
  }
  close(exec_pipe[0]);

  const auto wall_limit = std::chrono::microseconds(wall_us);
  int status = 0;
  bool reaped = false;
  long peak_bytes = 0;
  RunStop stop = RunStop::none;
  while (exec_errno == 0) {
    pollfd wake{wake_pipe[0], POLLIN, 0};
    poll(&wake, 1, kGuardTickMilliseconds);
    char drained[64];
    while (read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      reaped = true;
      break;
    }
    if (stop_requested != 0 || getppid() != static_cast<pid_t>(parent)) {
      stop = RunStop::stopped;
      break;
    }
    const std::vector<pid_t> tree = descendants_of(getpid());
    const TreeUsage usage = usage_of(tree);
    peak_bytes = std::max(peak_bytes, static_cast<long>(usage.resident_bytes));
    const long long cpu = children_cpu_microseconds(nullptr) + usage.cpu_microseconds;
    if (tree.size() > static_cast<std::size_t>(processes)) {
      stop = RunStop::processes;
    } else if (static_cast<long long>(usage.resident_bytes) > memory) {
      stop = RunStop::memory;
    } else if (cpu > cpu_us) {
      stop = RunStop::cpu_time;
    } else if (std::chrono::steady_clock::now() - started > wall_limit) {
      stop = RunStop::wall_time;
    }
    if (stop != RunStop::none) break;
  }
  end_all_descendants(reaped ? -1 : child, reaped ? nullptr : &status);
  result.cpu_microseconds = children_cpu_microseconds(&result.max_rss_kb);
  result.max_rss_kb = std::max(result.max_rss_kb, peak_bytes / 1024);
  result.exec_error = exec_errno;
  result.stop = stop;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (!sandbox.empty() && result.status > 128 && result.status < 128 + NSIG) {
    result.signal = result.status - 128;  // the sandbox's way of passing on a signal
    result.status = 0;
  }
  remove_tree(folder);
  report(result);
  return 0;
}

}  // namespace factor::check
