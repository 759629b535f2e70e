// The poll loop over the running children, and the measuring helper.
//
// Peak memory (ru_maxrss) survives fork and exec: a child forked from this
// process, or spawned by it, would report at least this process's own
// peak. So every command runs as the grandchild of a freshly executed helper,
// a small process, and the helper reports the grandchild's resource usage.
#include "process_pool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace factor::check {
namespace {

using Clock = std::chrono::steady_clock;

// How long a child's leftovers may keep its output open after it ended and
// its group was killed (a grandchild that left the group).
constexpr auto kGrace = std::chrono::seconds(1);

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A pipe whose two ends are closed on exec, so that no other child inherits
// them (which would keep them open and delay the end of file).
void make_pipe(int fds[2]) {
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  for (int i = 0; i < 2; ++i) fcntl(fds[i], F_SETFD, FD_CLOEXEC);
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct Running {
  std::size_t job = 0;
  pid_t pid = -1;
  int in = -1, out = -1, err = -1, info = -1;
  std::size_t written = 0;
  Clock::time_point deadline;
  Clock::time_point ended;  // when the child was reaped
  bool exited = false;
  int wait_status = 0;
  std::string info_text;
  Outcome outcome;
};

void start(Running& r, const Job& job, const std::string& helper) {
  int in[2], out[2], err[2], info[2] = {-1, -1};
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  const bool measured = !job.argv.empty();
  if (measured) make_pipe(info);
  std::vector<std::string> words;
  if (measured) {
    words = {helper, "--internal-measure", "--"};
    words.insert(words.end(), job.argv.begin(), job.argv.end());
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);  // nothing buffered here may be written twice
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (measured) {
      dup2(info[1], 3);
      execv(argv[0], argv.data());
      _exit(127);
    }
    const std::string text = job.body();
    _exit(write_all(1, text) ? 0 : 1);
  }
  setpgid(pid, pid);  // also here, so that the group exists before any kill
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (measured) close(info[1]);
  r.pid = pid;
  r.in = in[1];
  r.out = out[0];
  r.err = err[0];
  r.info = info[0];
  for (int fd : {r.in, r.out, r.err, r.info}) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  r.deadline = Clock::now() +
               std::chrono::microseconds(static_cast<long long>(job.time_limit_seconds * 1e6));
  if (job.input.empty()) close_fd(r.in);
}

// Reads what fd has; closes it at its end.
void drain(int& fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close_fd(fd);
    return;
  }
}

// Whether the child has ended; if so its group is killed (the child, not yet
// reaped, keeps the group's id from being reused) and then it is reaped.
bool reap(Running& r) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(r.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid == 0) {
    return false;
  }
  kill(-r.pid, SIGKILL);
  waitpid(r.pid, &r.wait_status, 0);
  r.exited = true;
  r.ended = Clock::now();
  return true;
}

void parse_info(Running& r) {
  std::istringstream lines(r.info_text);
  std::string word;
  while (lines >> word) {
    if (word == "exec") {
      lines >> r.outcome.exec_error;
    } else if (word == "done") {
      long long cpu_us = 0;
      lines >> r.outcome.status >> r.outcome.signal >> cpu_us >> r.outcome.max_rss_kb;
      r.outcome.cpu_seconds = static_cast<double>(cpu_us) / 1e6;
    }
  }
}

void finish(Running& r, bool measured) {
  if (measured) {
    if (!r.outcome.timed_out && !r.outcome.output_capped) parse_info(r);
    if (r.info_text.empty() && !r.outcome.timed_out && !r.outcome.output_capped) {
      r.outcome.exec_error = ENOEXEC;  // the helper itself could not run
    }
  } else if (WIFEXITED(r.wait_status)) {
    r.outcome.status = WEXITSTATUS(r.wait_status);
  } else if (WIFSIGNALED(r.wait_status)) {
    r.outcome.signal = WTERMSIG(r.wait_status);
  }
}

}  // namespace

std::vector<Outcome> run_jobs(const std::vector<Job>& jobs, unsigned parallel,
                              const std::string& helper,
                              const std::function<void(std::size_t)>& on_done) {
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end this process
  std::vector<Outcome> outcomes(jobs.size());
  std::vector<Running> running;
  std::size_t next = 0;
  std::size_t done = 0;
  parallel = std::max(1u, parallel);
  while (next < jobs.size() || !running.empty()) {
    while (running.size() < parallel && next < jobs.size()) {
      running.emplace_back();
      running.back().job = next;
      start(running.back(), jobs[next], helper);
      ++next;
    }
    std::vector<pollfd> fds;
    auto wake = Clock::now() + std::chrono::milliseconds(100);
    for (const Running& r : running) {
      for (int fd : {r.out, r.err, r.info}) {
        if (fd >= 0) fds.push_back({fd, POLLIN, 0});
      }
      if (r.in >= 0) fds.push_back({r.in, POLLOUT, 0});
      if (!r.exited) wake = std::min(wake, r.deadline);
    }
    const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
    if (poll(fds.data(), fds.size(),
             static_cast<int>(std::max<long long>(wait_ms.count(), 0)) + 1) < 0 &&
        errno != EINTR) {
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    const auto now = Clock::now();
    for (auto it = running.begin(); it != running.end();) {
      Running& r = *it;
      const Job& job = jobs[r.job];
      if (r.out >= 0) drain(r.out, r.outcome.out);
      if (r.err >= 0) drain(r.err, r.outcome.err);
      if (r.info >= 0) drain(r.info, r.info_text);
      if (r.in >= 0) {
        const ssize_t n = write(r.in, job.input.data() + r.written, job.input.size() - r.written);
        if (n > 0) r.written += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
            r.written == job.input.size()) {
          close_fd(r.in);  // all written, or the child no longer reads
        }
      }
      if (!r.exited && !r.outcome.output_capped &&
          r.outcome.out.size() + r.outcome.err.size() > job.output_cap) {
        r.outcome.output_capped = true;
        kill(-r.pid, SIGKILL);
      }
      if (!r.exited && now >= r.deadline) {
        r.outcome.timed_out = true;
        kill(-r.pid, SIGKILL);
      }
      if (!r.exited) reap(r);
      const bool closed = r.out < 0 && r.err < 0 && r.info < 0;
      if (r.exited && (closed || now - r.ended > kGrace || r.outcome.output_capped)) {
        for (int* fd : {&r.in, &r.out, &r.err, &r.info}) close_fd(*fd);
        finish(r, !job.argv.empty());
        outcomes[r.job] = std::move(r.outcome);
        it = running.erase(it);
        ++done;
        if (on_done) on_done(done);
        continue;
      }
      ++it;
    }
  }
  return outcomes;
}

int measure_main(char** argv) {
  const pid_t pid = fork();
  if (pid < 0) {
    dprintf(3, "exec %d\n", errno);
    return 0;
  }
  if (pid == 0) {
    fcntl(3, F_SETFD, FD_CLOEXEC);
    execvp(argv[0], argv);
    dprintf(3, "exec %d\n", errno);
    _exit(127);
  }
  // Only the program reads standard input and writes the outputs.
  for (int fd = 0; fd < 3; ++fd) close(fd);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 0;
  }
  long kb = usage.ru_maxrss;
#ifdef __APPLE__
  kb /= 1024;  // bytes on macOS
#endif
  const long long cpu_us =
      (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
      usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  dprintf(3, "done %d %d %lld %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 0,
          WIFSIGNALED(status) ? WTERMSIG(status) : 0, cpu_us, kb);
  return 0;
}

}  // namespace factor::check
