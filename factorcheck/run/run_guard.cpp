// The measuring helper. Its process tree and who ends whom are drawn in
// docs/factorcheck.md. In short: the helper is a child subreaper, so that every
// process of the run, however it detached itself (setsid, double fork, a
// group of its own), stays below it and is reaped as it ends; it looks at
// them every tick (their CPU time through cpu_ledger.hpp, their memory
// through run_memory.hpp, the run folder's files through run_folder.hpp) and
// ends them all when the first process ends, when a limit is passed, when it
// is asked to stop (SIGTERM) and when its parent, factorcheck, ends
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

#include "cpu_ledger.hpp"
#include "descriptors.hpp"
#include "process_tree.hpp"
#include "run_folder.hpp"
#include "run_memory.hpp"

namespace factor::check {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReportFd = 3;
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
  close_descriptors_from(3, exec_pipe);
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
    dprintf(kReportFd, "done %d %d %lld %ld %lld %s\n", r.status, r.signal, r.cpu_microseconds,
            r.max_rss_kb, r.wall_microseconds, stop_name(r.stop));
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
      number(static_cast<long long>(limits.folder_bytes)),
      folder,
      limits.watched_folder,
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
      if (!(words >> r.status >> r.signal >> r.cpu_microseconds >> r.max_rss_kb >>
            r.wall_microseconds >> stop))
        return false;
      const auto* word = std::find(std::begin(kRunStopNames), std::end(kRunStopNames), stop);
      if (word == std::end(kRunStopNames)) return false;
      r.stop = static_cast<RunStop>(word - std::begin(kRunStopNames));
    } else {
      return false;
    }
    if (words >> rest) return false;
  }
  return lines == 1 && !text.empty() && text.back() == '\n';
}

namespace {

// What the helper's command line says (see guard_command).
struct GuardArgs {
  pid_t parent = 0;
  long long wall_us = 0, cpu_us = 0, memory = 0, processes = 0, folder_limit = 0;
  RunLimits limits;  // the per-process ones, for become_run
  std::string folder, watched, program;
  std::vector<std::string> sandbox, argv;
};

// PARENT WALL_US CPU_US MEMORY PROCESSES FILE FOLDER_BYTES FOLDER WATCHED
// PROGRAM N SANDBOX... -- ARGV...   (WATCHED "" for none)
bool parse_args(int argc, char** argv, GuardArgs& a) {
  long long parent = 0, file = 0, n = 0;
  if (argc < 13 || !parse_ll(argv[0], parent) || !parse_ll(argv[1], a.wall_us) ||
      !parse_ll(argv[2], a.cpu_us) || !parse_ll(argv[3], a.memory) ||
      !parse_ll(argv[4], a.processes) || !parse_ll(argv[5], file) ||
      !parse_ll(argv[6], a.folder_limit) || !parse_ll(argv[10], n) || n < 0 || 11 + n >= argc ||
      std::strcmp(argv[11 + n], "--") != 0) {
    return false;
  }
  a.parent = static_cast<pid_t>(parent);
  a.folder = argv[7];
  a.watched = argv[8];
  a.program = argv[9];
  a.sandbox.assign(argv + 11, argv + 11 + n);
  a.argv.assign(argv + 12 + n, argv + argc);
  a.limits.file_bytes = static_cast<std::size_t>(file);
  a.limits.wall_seconds = static_cast<double>(a.wall_us) / 1e6;
  a.limits.cpu_seconds = static_cast<double>(a.cpu_us) / 1e6;
  return !a.argv.empty();
}

// This process as the helper: not dumpable (no other process of this user
// may read its memory or open its descriptors, /proc/PID/fd/3), a subreaper
// (every orphan of the run comes here), told of its parent's end, woken by
// SIGTERM and SIGCHLD through wake_pipe. Returns errno of a failure, or 0.
int become_helper() {
#ifdef __linux__
  prctl(PR_SET_DUMPABLE, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  if (pipe(wake_pipe) != 0) return errno;
  for (const int fd : wake_pipe) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGCHLD, &action, nullptr);
  return 0;
}

// The words and program that the run's first process executes: the command,
// or the sandbox's with the run's folder its only writable one.
std::vector<std::string> run_words(const GuardArgs& a, std::string& exe) {
  if (a.sandbox.empty()) {
    exe = a.program;
    return a.argv;
  }
  exe = a.sandbox[0];
  std::vector<std::string> words = a.sandbox;
  words.insert(words.end(), {"--bind", a.folder, a.folder, "--chdir", a.folder, "--", a.program});
  words.insert(words.end(), a.argv.begin() + 1, a.argv.end());
  return words;
}

// Makes the run's folder (new: mkdir neither follows nor reuses what is
// there) and starts the run's first process in it. Returns its id, or -1
// with the failure in r (setup_error, or exec_error once it has started);
// made_folder: whether the folder is this run's, to be removed.
pid_t start_run(const GuardArgs& a, GuardReport& r, bool& made_folder) {
  int exec_pipe[2] = {-1, -1};
  made_folder = mkdir(a.folder.c_str(), S_IRWXU) == 0;
  if (!made_folder) {
    r.setup_error = errno;
    return -1;
  }
  if (pipe(exec_pipe) != 0) {
    r.setup_error = errno;
    return -1;
  }
  for (const int fd : {exec_pipe[0], exec_pipe[1], kReportFd}) fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::string exe;
  std::vector<std::string> words = run_words(a, exe);
  std::vector<std::string> env_words = run_environment(a.folder);
  std::vector<char*> run_args = pointers(words);
  std::vector<char*> env = pointers(env_words);
  const pid_t child = fork();
  if (child < 0) {
    r.setup_error = errno;
    return -1;
  }
  if (child == 0) become_run(exe, run_args, env, a.folder, a.limits, exec_pipe[1]);
  close(exec_pipe[1]);
  // Only the run reads standard input and writes the outputs.
  for (int fd = 0; fd < 3; ++fd) close(fd);
  while (read(exec_pipe[0], &r.exec_error, sizeof r.exec_error) < 0 && errno == EINTR) {
  }
  close(exec_pipe[0]);
  return child;
}

// What the watch has seen of the run so far.
struct Watch {
  CpuLedger cpu;
  std::size_t peak_bytes = 0;  // of the memory counted, at its largest
  Clock::time_point started;
};

// The memory the run holds: its memory files, and its resident sum, or
// where that passes the limit its proportional sum (shared pages once).
std::size_t counted_memory(const std::vector<ProcessSample>& processes, long long limit) {
  std::size_t counted = memory_file_bytes(processes);
  const std::size_t files = counted;
  for (const ProcessSample& p : processes) counted += p.resident_bytes;
  if (static_cast<long long>(counted) <= limit) return counted;
  return files + proportional_bytes(processes);
}

// One look at the run: why it must stop now, or none.
RunStop passed_limit(const GuardArgs& a, Watch& w) {
  const std::vector<ProcessSample> processes = sample_processes(descendants_of(getpid()));
  const std::size_t memory = counted_memory(processes, a.memory);
  w.peak_bytes = std::max(w.peak_bytes, memory);
  const long long cpu = w.cpu.update(processes, getpid(), children_cpu_microseconds(nullptr));
  // An orphan that has just ended is the helper's to reap at its next wake,
  // not a process of the run any more.
  const auto live = std::count_if(processes.begin(), processes.end(), [](const ProcessSample& p) {
    return !p.zombie || p.parent != getpid();
  });
  if (live > a.processes) return RunStop::processes;
  if (static_cast<long long>(memory) > a.memory) return RunStop::memory;
  if (cpu > a.cpu_us) return RunStop::cpu_time;
  const auto limit = static_cast<std::size_t>(a.folder_limit);
  const std::size_t own = folder_bytes(a.folder, limit);
  if (own > limit || (!a.watched.empty() && own + folder_bytes(a.watched, limit - own) > limit))
    return RunStop::files;
  if (Clock::now() - w.started > std::chrono::microseconds(a.wall_us)) return RunStop::wall_time;
  return RunStop::none;
}

// Reaps every child that has ended (the run's orphans as they end); true
// with *status once the run's first process is among them.
bool reap_ended(pid_t child, int* status) {
  bool first_ended = false;
  for (;;) {
    int s = 0;
    const pid_t pid = waitpid(-1, &s, WNOHANG);
    if (pid < 0 && errno == EINTR) continue;
    if (pid <= 0) return first_ended;
    if (pid == child) {
      *status = s;
      first_ended = true;
    }
  }
}

// Watches the run every tick (and at once on SIGCHLD or SIGTERM) until its
// first process ends (reaped, *status set), a limit is passed or the helper
// is asked to stop. Returns why it was stopped, or none.
RunStop watch_run(const GuardArgs& a, pid_t child, Watch& w, int* status, bool& reaped) {
  for (;;) {
    pollfd wake{wake_pipe[0], POLLIN, 0};
    poll(&wake, 1, kGuardTickMilliseconds);
    char drained[64];
    while (read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
    reaped = reap_ended(child, status);
    if (reaped) return RunStop::none;
    if (stop_requested != 0 || getppid() != a.parent) return RunStop::stopped;
    const RunStop stop = passed_limit(a, w);
    if (stop != RunStop::none) return stop;
  }
}

// Ends the run, every process of it, and fills r with how it ended.
void end_run(const GuardArgs& a, pid_t child, Watch& w, int status, bool reaped, GuardReport& r) {
  end_all_descendants(reaped ? -1 : child, reaped ? nullptr : &status);
  r.cpu_microseconds = w.cpu.update({}, getpid(), children_cpu_microseconds(&r.max_rss_kb), true);
  r.max_rss_kb = std::max(r.max_rss_kb, static_cast<long>(w.peak_bytes / 1024));
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  if (!a.sandbox.empty() && r.status > 128 && r.status < 128 + NSIG) {
    r.signal = r.status - 128;  // the sandbox's way of passing on a signal
    r.status = 0;
  }
}

}  // namespace

int measure_main(int argc, char** argv) {
  GuardArgs a;
  if (!parse_args(argc, argv, a)) return 2;
  GuardReport result;
  result.setup_error = become_helper();
  if (getppid() != a.parent) return 0;  // factorcheck has ended already
  Watch w;
  w.started = Clock::now();
  bool made_folder = false;
  const pid_t child = result.setup_error != 0 ? -1 : start_run(a, result, made_folder);
  if (child > 0 && result.exec_error == 0) {
    int status = 0;
    bool reaped = false;
    result.stop = watch_run(a, child, w, &status, reaped);
    result.wall_microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - w.started).count();
    end_run(a, child, w, status, reaped, result);
  } else if (child > 0) {
    end_all_descendants(child);
  }
  if (made_folder) remove_tree(a.folder);
  report(result);
  return 0;
}

}  // namespace factor::check
