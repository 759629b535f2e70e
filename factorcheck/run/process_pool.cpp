// The poll loop over the running children.
//
// Peak memory (ru_maxrss) survives fork and exec: a child forked from this
// process, or spawned by it, would report at least this process's own
// peak. So every command runs as the grandchild of a freshly executed helper,
// a small process, and the helper reports the grandchild's resource usage.
//
// Who ends what: the helper ends its run (every process of it) on its own
// limits and when asked with SIGTERM (output cap, this process ending); a
// helper that does not report within kHelperGrace of its deadline or of the
// request is killed, a helper that stops (SIGSTOP from its run) is killed at
// once, and the orphans of a helper that is gone are reparented here (a
// child subreaper) and swept: every process below this one that is not below
// a running helper is killed, round after round until none is left, at once
// after such a run and before run_jobs returns.
#include "process_pool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "descriptors.hpp"
#include "process_tree.hpp"
#include "run_folder.hpp"

extern char** environ;  // this process's environment, which the helpers get

namespace factor::check {
namespace {

using Clock = std::chrono::steady_clock;

// How long a child's leftovers may keep its output open after it ended (the
// orphans of a killed helper, until the sweep has ended them).
constexpr auto kGrace = std::chrono::seconds(1);
// How long a helper may take past its run's deadline, or after it was asked
// to stop, before it is killed.
constexpr auto kHelperGrace = std::chrono::seconds(2);
// How long a sweep of orphans goes on killing before it gives up (a process
// in the kernel's uninterruptible sleep outlasts any kill).
constexpr auto kSweepLimit = std::chrono::seconds(10);

// The signal that ended this process's wait, and the pipe that wakes poll.
volatile sig_atomic_t pending_signal = 0;
volatile sig_atomic_t pool_running = 0;
int wake_pipe[2] = {-1, -1};

void on_stop_signal(int signal) {
  if (pool_running == 0) {
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  pending_signal = signal;
  const int saved = errno;
  const char byte = 0;
  if (write(wake_pipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

// A child ended: poll wakes at once rather than at its next time-out, which
// matters when the child's pipes closed before it could be reaped.
void on_child_signal(int) {
  const int saved = errno;
  const char byte = 0;
  if (write(wake_pipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A pipe whose two ends are closed on exec, so that no other child inherits
// them (which would keep them open and delay the end of file).
bool make_pipe(int fds[2]) {
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) fcntl(fds[i], F_SETFD, FD_CLOEXEC);
  return true;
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
  std::size_t received = 0;   // bytes of output and error together
  Clock::time_point started;  // when the child was forked
  Clock::time_point deadline;
  Clock::time_point kill_at = Clock::time_point::max();  // a helper asked to stop
  Clock::time_point ended;                               // when the child was reaped
  bool exited = false;
  bool stop_sent = false;
  bool killed_here = false;  // the helper itself, past its grace
  int stopped_by = 0;        // the signal that stopped the helper, which was then killed
  int wait_status = 0;
  std::string folder;  // the run's working folder
  std::string info_text;
  std::string err_end;  // the last bytes of standard error past what err keeps
  Outcome outcome;
  CopyFile out_copy, err_copy;  // the streams' copies, while made
  std::size_t copy_room = 0;    // bytes the copies may still take
  std::size_t reserved = 0;     // of the job's copy budget
};

// The child of a forked function: its own group, the pipes as its standard
// streams, nothing else open (other runs' pipes would reach their end of
// file late, and the function may need descriptors of its own).
[[noreturn]] void become_function(const int fds[8], const Job& job) {
  setpgid(0, 0);
  for (const int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
  dup2(fds[0], 0);
  dup2(fds[3], 1);
  dup2(fds[5], 2);
  close_descriptors_from(3);
  const std::string text = job.body();
  _exit(write_all(1, text) ? 0 : 1);
}

// Starts the measuring helper of argv by posix_spawn, which does not copy
// this process (a vfork-like clone where the C library has one): its own
// group, the pipes as its standard streams and the helper's report on
// descriptor 3 (every other descriptor here is closed on exec), the
// signals this process handles or ignores back to their defaults. The
// child's id, or -1 with errno set.
pid_t spawn_helper(const int fds[8], std::vector<char*>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  const int targets[4][2] = {{fds[0], 0}, {fds[3], 1}, {fds[5], 2}, {fds[7], 3}};
  for (const auto& [from, to] : targets) posix_spawn_file_actions_adddup2(&actions, from, to);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigemptyset(&none);
  for (const int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(
      &attributes,
      static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

// Starts job in r; false with errno set and what naming the call when no
// pipe or process could be made, nothing of it left.
bool start(Running& r, const Job& job, const std::string& helper, const char*& what) {
  int fds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  const bool measured = !job.argv.empty();
  auto fail = [&](const char* call) {
    const int saved = errno;
    for (int& fd : fds) close_fd(fd);
    what = call;
    errno = saved;
    return false;
  };
  if (!make_pipe(fds) || !make_pipe(fds + 2) || !make_pipe(fds + 4) ||
      (measured && !make_pipe(fds + 6))) {
    return fail("pipe");
  }
  std::vector<std::string> words;
  if (measured) {
    r.folder = run_folder_name();
    RunLimits limits = job.limits;
    limits.wall_seconds = job.time_limit_seconds;
    words = guard_command(helper, r.folder, job.program.empty() ? job.argv[0] : job.program,
                          job.argv, limits, job.sandbox);
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);  // nothing buffered here may be written twice
  // The clock starts before the fork: the child may run (and a forked
  // function do its work) before this process is scheduled again.
  r.started = Clock::now();
  const pid_t pid = measured ? spawn_helper(fds, argv) : fork();
  if (pid < 0) return fail(measured ? "posix_spawn" : "fork");
  if (pid == 0) become_function(fds, job);
  setpgid(pid, pid);  // also here, so that the group exists before any kill
  close_fd(fds[0]);
  close_fd(fds[3]);
  close_fd(fds[5]);
  close_fd(fds[7]);
  r.pid = pid;
  r.in = fds[1];
  r.out = fds[2];
  r.err = fds[4];
  r.info = fds[6];
  for (int fd : {r.in, r.out, r.err, r.info}) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  r.deadline =
      r.started + std::chrono::microseconds(static_cast<long long>(job.time_limit_seconds * 1e6));
  if (measured) r.deadline += kHelperGrace;  // the helper keeps the limit itself
  if (job.input.empty()) close_fd(r.in);
  return true;
}

// The end of a stream kept besides its start: at most keep bytes of what
// its start could not keep, the latest.
struct StreamEnd {
  std::string* bytes = nullptr;
  std::size_t keep = 0;
};

// Reads what fd has, keeping at most keep bytes in into and counting the rest
// in dropped (and the latest of those in end), and copying to copy (if any)
// what copy_room allows; closes fd at its end.

void drain(int& fd, std::string& into, std::size_t keep, std::size_t& dropped,
           std::size_t& received, CopyFile* copy = nullptr, std::size_t* copy_room = nullptr,
           StreamEnd end = {}) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      const auto got = static_cast<std::size_t>(n);
      if (copy != nullptr) write_copy(*copy, buffer, got, *copy_room);
      const std::size_t room = keep > into.size() ? keep - into.size() : 0;
      const std::size_t taken = std::min(room, got);
      into.append(buffer, taken);
      dropped += got - taken;
      received += got;
      if (end.keep != 0 && got > taken) {
        // Trimmed when twice the end, so that each byte moves at most once.
        end.bytes->append(buffer + taken, got - taken);
        if (end.bytes->size() > 2 * end.keep) end.bytes->erase(0, end.bytes->size() - end.keep);
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close_fd(fd);
    return;
  }
}

// Asks the run to stop: a helper by SIGTERM (it ends its run and reports),
// a forked function by killing its group.
void stop(Running& r, bool measured) {
  if (r.exited || r.stop_sent) return;
  r.stop_sent = true;
  if (measured) {
    kill(r.pid, SIGTERM);
    r.kill_at = Clock::now() + kHelperGrace;
  } else {
    kill(-r.pid, SIGKILL);
  }
}

// Whether the child has ended; if so its group is killed (the child, not yet
// reaped, keeps the group's id from being reused) and then it is reaped. A
// child that has stopped is ended here: a stopped helper watches nothing.
bool reap(Running& r) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(r.pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid == 0) {
    return false;
  }
  if (info.si_code == CLD_STOPPED || info.si_code == CLD_TRAPPED) r.stopped_by = info.si_status;
  r.wait_status = kill_and_reap(r.pid);
  r.exited = true;
  r.ended = Clock::now();
  return true;
}

// Fills in r's outcome from how its child ended and, for a command, from its
// helper's report; the wall time is the pool's own (fork to reap) unless the
// helper measured the run itself.
void finish(Running& r, bool measured) {
  r.outcome.wall_seconds = std::chrono::duration<double>(r.ended - r.started).count();
  if (!measured) {
    if (WIFEXITED(r.wait_status)) r.outcome.status = WEXITSTATUS(r.wait_status);
    if (WIFSIGNALED(r.wait_status)) r.outcome.signal = WTERMSIG(r.wait_status);
    return;
  }
  GuardReport report;
  const bool helper_ok = WIFEXITED(r.wait_status) && WEXITSTATUS(r.wait_status) == 0;
  if (!helper_ok || !parse_guard_report(r.info_text, report)) {
    // No report of the helper's own: the run ended or stopped its helper (or
    // forged a report beside it), unless this process killed a helper past
    // its grace.
    if (r.stopped_by != 0) {
      r.outcome.helper_lost = true;
      r.outcome.signal = r.stopped_by;
    } else if (r.killed_here) {
      r.outcome.timed_out = !r.outcome.output_capped;
      r.outcome.signal = SIGKILL;  // the run went with its helper
    } else if (!r.outcome.output_capped) {
      r.outcome.helper_lost = true;
      r.outcome.signal = WIFSIGNALED(r.wait_status) ? WTERMSIG(r.wait_status) : 0;
    }
    return;
  }
  r.outcome.exec_error = report.exec_error;
  r.outcome.setup_error = report.setup_error;
  r.outcome.cpu_seconds = static_cast<double>(report.cpu_microseconds) / 1e6;
  if (report.exec_error == 0 && report.setup_error == 0)
    r.outcome.wall_seconds = static_cast<double>(report.wall_microseconds) / 1e6;
  r.outcome.max_rss_kb = report.max_rss_kb;
  r.outcome.status = report.status;
  r.outcome.signal = report.signal;  // of a run ended for its output too: the helper's kill
  if (!r.outcome.output_capped) {    // else ended for its output, whatever its stop
    r.outcome.stop = report.stop;
    if (report.stop == RunStop::wall_time || report.stop == RunStop::cpu_time) {
      r.outcome.timed_out = true;
    } else if (report.stop == RunStop::stopped) {
      r.outcome.helper_lost = true;  // asked to stop by someone else than this process
    }
  }
}

// Ends every process below this one that is not below a running child: the
// orphans of a helper that is gone, which come here (a subreaper), in
// rounds until none is left, since a killed parent's children come here
// next. Linux only.
void sweep_orphans(const std::vector<Running>& running) {
  const auto give_up = Clock::now() + kSweepLimit;
  for (;;) {
    std::vector<pid_t> orphans;
    for (const pid_t pid : own_children()) {
      const bool known = std::any_of(running.begin(), running.end(),
                                     [&](const Running& r) { return r.pid == pid && !r.exited; });
      if (!known) orphans.push_back(pid);
    }
    if (orphans.empty() || Clock::now() > give_up) return;
    for (const pid_t pid : orphans) {
      kill(pid, SIGKILL);
      for (const pid_t below : descendants_of(pid)) kill(below, SIGKILL);
    }
    for (const pid_t pid : orphans) {
      int status = 0;
      waitpid(pid, &status, WNOHANG);  // a zombie now, or in the next round
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Ends every run: helpers are asked to stop and given their grace, then
// whatever is left below this process is killed.
void end_all(std::vector<Running>& running, const std::vector<Job>& jobs) {
  for (Running& r : running) stop(r, !jobs[r.job].argv.empty());
  const auto until = Clock::now() + kHelperGrace;
  while (Clock::now() < until &&
         std::any_of(running.begin(), running.end(), [](Running& r) { return !reap(r); })) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (Running& r : running) {
    if (!r.exited) kill(r.pid, SIGKILL);
    for (int* fd : {&r.in, &r.out, &r.err, &r.info}) close_fd(*fd);
    close_copy(r.out_copy);
    close_copy(r.err_copy);
  }
  end_all_descendants();
  for (Running& r : running) {
    if (!r.folder.empty()) remove_tree(r.folder);
  }
  running.clear();
}

// The folders of remove_on_signal.
std::vector<std::string>& folders_on_signal() {
  static std::vector<std::string> folders;
  return folders;
}

[[noreturn]] void end_by_signal(int signal) {
  for (const std::string& folder : folders_on_signal()) remove_tree(folder);
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace

void remove_on_signal(const std::string& folder) { folders_on_signal().push_back(folder); }

void forget_on_signal(const std::string& folder) {
  std::vector<std::string>& folders = folders_on_signal();
  folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
}

void end_on_signals() {
  if (wake_pipe[0] < 0 && make_pipe(wake_pipe)) {
    for (const int fd : wake_pipe) fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  if (wake_pipe[0] >= 0) {
    action.sa_handler = on_child_signal;
    action.sa_flags = SA_RESTART;  // a stopped helper wakes the loop too
    sigaction(SIGCHLD, &action, nullptr);
  }
}

namespace {

// The state of one run_jobs call.
struct Pool {
  const std::vector<Job>& jobs;
  const std::string& helper;
  unsigned parallel;
  const OnJobDone& on_done;
  std::vector<Outcome> outcomes;
  std::vector<Running> running;
  std::size_t next = 0;  // the first job not started
  std::size_t done = 0;  // jobs finished
};

bool copies_wanted(const Job& job) {
  return !job.out_copy.name.empty() || !job.err_copy.name.empty();
}

// Reserves the copies of job in r from its budget: false when the run must
// wait for the runs going on (others_running) to settle. A refused run goes
// without copies.
bool reserve_copies(const Job& job, Running& r, bool others_running) {
  if (!copies_wanted(job)) return true;
  const std::size_t bytes = job.copy_cap + job.copy_extra;
  Reservation got = Reservation::granted;
  if (job.copy_budget != nullptr) got = reserve(*job.copy_budget, bytes);
  if (got == Reservation::wait && others_running) return false;
  r.outcome.copy_refused = got != Reservation::granted;
  if (got == Reservation::granted && job.copy_budget != nullptr) r.reserved = bytes;
  return true;
}

// Makes the copies of a run just started, unless refused: a failure leaves
// the run without them (Outcome::copy_error).
void open_copies(Running& r, const Job& job) {
  if (!copies_wanted(job) || r.outcome.copy_refused) return;
  r.outcome.copied = true;
  r.copy_room = job.copy_cap;
  for (auto [copy, file] : {std::pair{&job.out_copy, &r.out_copy}, {&job.err_copy, &r.err_copy}}) {
    if (!copy->name.empty() && !open_copy(*copy, *file)) r.outcome.copy_error = file->error;
  }
  if (r.outcome.copy_error != 0) {
    close_copy(r.out_copy);
    close_copy(r.err_copy);
  }
}

// The copies of a finished run closed, their figures in its outcome, and
// its reservation settled to what they hold and its extra.
void close_copies(Running& r, const Job& job) {
  close_copy(r.out_copy);
  close_copy(r.err_copy);
  Outcome& o = r.outcome;
  o.out_copied = r.out_copy.written;
  o.err_copied = r.err_copy.written;
  if (o.copy_error == 0) o.copy_error = r.out_copy.error != 0 ? r.out_copy.error : r.err_copy.error;
  if (job.copy_budget != nullptr && r.reserved > 0)
    settle(*job.copy_budget, r.reserved, o.out_copied + o.err_copied + job.copy_extra);
}

// Starts jobs while there is room. Throws PoolError when none can start and
// none is running.
void start_more(Pool& pool) {
  while (pool.running.size() < pool.parallel && pool.next < pool.jobs.size()) {
    const Job& job = pool.jobs[pool.next];
    Running run;
    run.job = pool.next;
    if (!reserve_copies(job, run, !pool.running.empty())) return;  // once runs have settled
    pool.running.push_back(std::move(run));
    const char* what = "";
    if (!start(pool.running.back(), job, pool.helper, what)) {
      const int e = errno;
      if (job.copy_budget != nullptr) settle(*job.copy_budget, pool.running.back().reserved, 0);
      pool.running.pop_back();
      if (pool.running.empty()) {  // nothing to wait for: no run can start at all
        pool_running = 0;
        end_all_descendants();
        throw PoolError(std::string(what) + ": " + std::strerror(e));
      }
      return;  // try again once a run has ended
    }
    open_copies(pool.running.back(), job);
    ++pool.next;
  }
}

// Waits until a stream, a deadline or a signal wants attention. Throws
// PoolError, every run ended, when poll fails.
void wait_for_events(Pool& pool) {
  std::vector<pollfd> fds;
  auto wake = Clock::now() + std::chrono::milliseconds(100);
  if (wake_pipe[0] >= 0) fds.push_back({wake_pipe[0], POLLIN, 0});
  for (const Running& r : pool.running) {
    for (int fd : {r.out, r.err, r.info}) {
      if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    }
    if (r.in >= 0) fds.push_back({r.in, POLLOUT, 0});
    if (!r.exited) wake = std::min({wake, r.deadline, r.kill_at});
  }
  const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
  if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait_ms.count(), 0)) + 1) <
          0 &&
      errno != EINTR) {
    const int e = errno;
    end_all(pool.running, pool.jobs);
    pool_running = 0;
    throw PoolError(std::string("poll: ") + std::strerror(e));
  }
  if (wake_pipe[0] >= 0) {
    char drained[64];
    while (read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
  }
}

// Writes as much of r's input as its pipe takes.
void write_input(Running& r, const Job& job) {
  const ssize_t n = write(r.in, job.input.data() + r.written, job.input.size() - r.written);
  if (n > 0) r.written += static_cast<std::size_t>(n);
  if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
      r.written == job.input.size()) {
    close_fd(r.in);  // all written, or the child no longer reads
  }
}

// One turn for r: its streams, its cap, its deadlines, its end. Returns
// whether it is finished (its outcome complete).
bool advance_run(Running& r, const Job& job, Clock::time_point now) {
  const bool measured = !job.argv.empty();
  if (r.out >= 0) {
    drain(r.out, r.outcome.out, job.keep_out, r.outcome.out_dropped, r.received, &r.out_copy,
          &r.copy_room);
  }
  if (r.err >= 0) {
    drain(r.err, r.outcome.err, job.keep_err, r.outcome.err_dropped, r.received, &r.err_copy,
          &r.copy_room, {&r.err_end, job.keep_err_end});
  }
  if (r.info >= 0) {
    std::size_t ignored = 0, counted = 0;
    drain(r.info, r.info_text, 4096, ignored, counted);
  }
  if (r.in >= 0) write_input(r, job);
  if (!r.outcome.output_capped && r.received > job.output_cap) {
    r.outcome.output_capped = true;
    stop(r, measured);
  }
  if (!r.exited && now >= r.deadline) {
    if (!measured) r.outcome.timed_out = true;
    stop(r, measured);
  }
  if (!r.exited && now >= r.kill_at) {
    r.killed_here = true;
    kill(r.pid, SIGKILL);
  }
  if (!r.exited) reap(r);
  const bool closed = r.out < 0 && r.err < 0 && r.info < 0;
  if (!r.exited || !(closed || now - r.ended > kGrace || r.outcome.output_capped)) return false;
  for (int* fd : {&r.in, &r.out, &r.err, &r.info}) close_fd(*fd);
  finish(r, measured);
  return true;
}

// Takes the finished run at it out of the pool. A run whose helper is gone
// (it could not end the run's processes nor remove its folder) is swept
// first, so that nothing writes there after.
// Returns the position of the next run.
std::vector<Running>::iterator take_finished(Pool& pool, std::vector<Running>::iterator it) {
  if (it->outcome.helper_lost || it->killed_here || it->stopped_by != 0) {
    sweep_orphans(pool.running);
    remove_tree(it->folder);
  }
  const std::size_t finished = it->job;
  close_copies(*it, pool.jobs[finished]);
  // The end of standard error after its start; the bytes between dropped.
  const std::size_t end_bytes = std::min(it->err_end.size(), pool.jobs[finished].keep_err_end);
  it->outcome.err.append(it->err_end, it->err_end.size() - end_bytes, end_bytes);
  it->outcome.err_dropped -= end_bytes;
  pool.outcomes[finished] = std::move(it->outcome);
  it = pool.running.erase(it);
  ++pool.done;
  if (pool.on_done) pool.on_done(pool.done, finished, pool.outcomes);
  return it;
}

}  // namespace

std::vector<Outcome> run_jobs(const std::vector<Job>& jobs, unsigned parallel,
                              const std::string& helper, const OnJobDone& on_done) {
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end this process
#ifdef __linux__
  // No run may open this process's pipes through /proc/PID/fd, and the
  // orphans of a helper that is gone come here.
  prctl(PR_SET_DUMPABLE, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
  Pool pool{jobs, helper, std::max(1u, parallel), on_done, std::vector<Outcome>(jobs.size()), {}};
  pool_running = 1;
  while (pool.next < jobs.size() || !pool.running.empty()) {
    if (pending_signal != 0) {
      end_all(pool.running, jobs);
      end_by_signal(pending_signal);
    }
    start_more(pool);
    wait_for_events(pool);
    const auto now = Clock::now();
    for (auto it = pool.running.begin(); it != pool.running.end();) {
      it = advance_run(*it, jobs[it->job], now) ? take_finished(pool, it) : it + 1;
    }
    sweep_orphans(pool.running);
  }
  // Nothing is running: whatever is left below this process is an orphan.
  end_all_descendants();
  pool_running = 0;
  if (pending_signal != 0) end_by_signal(pending_signal);
  return std::move(pool.outcomes);
}

}  // namespace factor::check
