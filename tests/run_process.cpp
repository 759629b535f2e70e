// fork and exec of a program with pipes on its three standard streams,
// polled so that neither side blocks on a full pipe.
#include "run_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

void make_pipe(int fds[2]) {
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
}

std::vector<std::string> wrapper_words() {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("FACTOR_TEST_WRAPPER");
  if (wrapper == nullptr) return words;
  std::istringstream stream(wrapper);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The emulator of a cross build (CMAKE_CROSSCOMPILING_EMULATOR, e.g.
// "qemu-aarch64 -L SYSROOT"), or nothing.
std::vector<std::string> emulator_words() {
  std::vector<std::string> words;
#ifdef FACTOR_TEST_EMULATOR
  std::istringstream stream(FACTOR_TEST_EMULATOR);
  for (std::string word; stream >> word;) words.push_back(word);
#endif
  return words;
}

// The machine an ELF file is built for (its e_machine), or -1 for a file
// that is no ELF file (a script) or cannot be read.
int elf_machine(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[20] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return -1;
  if (header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return -1;
  return header[5] == 1 ? header[18] | header[19] << 8 : header[18] << 8 | header[19];
}

// Whether path is a program of the machine this test program is built for,
// which the emulator must run (the emulator shows this program's own file as
// /proc/self/exe); the host's programs, such as /bin/sh, run as they are.
bool needs_emulator(const std::string& path) {
  const int machine = elf_machine(path);
  return machine >= 0 && machine == elf_machine("/proc/self/exe");
}

}  // namespace

bool wrapper_active() { return !wrapper_words().empty(); }

bool emulator_active() { return !emulator_words().empty(); }

std::string emulator_prefix() {
  std::string prefix;
  for (const std::string& word : emulator_words()) prefix += word + ' ';
  return prefix;
}

bool process_alive(int pid) {
  if (kill(pid, 0) != 0) return false;
#ifdef __linux__
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string skip, state;
  stat >> skip >> skip >> state;  // pid, (name), state: the names here have no blanks
  return state != "Z";
#else
  return true;
#endif
}

ProcessResult run_process(const std::string& path, const std::string& argv0,
                          const std::vector<std::string>& args, const std::string& input,
                          Output output, int time_limit_seconds) {
  if (time_limit_seconds <= 0) {
    time_limit_seconds =
        kDefaultTimeLimitSeconds * (wrapper_active() || emulator_active() ? 10 : 1);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_seconds);
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  std::vector<std::string> words = wrapper_words();
  const bool wrapped = !words.empty();
  if (wrapped && !argv0.empty() && argv0 != path) {
    throw std::logic_error("a wrapper cannot pass the program name " + argv0);
  }
  // Under an emulator, a program of the target runs as the emulator's
  // argument, with its name given by qemu's -0; no program runs through the
  // peak_memory helper (the target's too): the peak would be the
  // emulator's, and an emulated helper that starts the emulator loses the
  // ignored SIGPIPE on the way.
  const std::vector<std::string> emulator = emulator_words();
  const bool under_emulator = !emulator.empty() && !wrapped;
  std::string executable = PEAK_MEMORY_PATH;
  if (under_emulator) executable = path;
  if (under_emulator && needs_emulator(path)) {
    executable = emulator[0];
    words = emulator;
    words.insert(words.end(), {"-0", argv0.empty() ? path : argv0, path});
  } else {
    words.push_back(wrapped || argv0.empty() ? path : argv0);
  }
  words.insert(words.end(), args.begin(), args.end());
  // Otherwise started through the peak_memory helper: [helper, file,
  // executable, argv...].
  char memory_file[] = "/tmp/factor-peak-XXXXXX";
  const int memory_fd = mkstemp(memory_file);
  if (memory_fd < 0) throw std::runtime_error("mkstemp failed");
  close(memory_fd);
  if (!under_emulator)
    words.insert(words.begin(), {PEAK_MEMORY_PATH, memory_file, wrapped ? words[0] : path});
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int broken[2] = {-1, -1};
  if (output == Output::broken_pipe) {
    make_pipe(broken);
    close(broken[0]);
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, killed whole at the time limit
    // The program gets the default disposition, or ignores the signal when
    // its writes are to fail with EPIPE instead.
    signal(SIGPIPE, output == Output::broken_pipe ? SIG_IGN : SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (output == Output::dev_full) {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
      close(full);
    } else if (output == Output::closed) {
      close(1);
    } else if (output == Output::broken_pipe) {
      dup2(broken[1], 1);
      close(broken[1]);
    }
    execv(executable.c_str(), argv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so that the group exists before any kill
  if (broken[1] >= 0) close(broken[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The child may stop reading early (at the terminating 0): a write to its
  // closed input must not kill the test.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  ProcessResult result;
  std::size_t written = 0;
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  int open_outputs = 2;
  while (open_outputs > 0 || in[1] >= 0) {
    pollfd fds[3];
    nfds_t count = 0;
    if (out[0] >= 0) fds[count++] = {out[0], POLLIN, 0};
    if (err[0] >= 0) fds[count++] = {err[0], POLLIN, 0};
    if (in[1] >= 0) fds[count++] = {in[1], POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(-pid, SIGKILL);
      for (int* fd : {&out[0], &err[0], &in[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
      }
      break;
    }
    const int ready = poll(fds, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in[1]) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN) written = input.size();  // the child closed its input
        if (written == input.size()) {
          close(in[1]);
          in[1] = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      std::string& target = fds[i].fd == out[0] ? result.out : result.err;
      if (n > 0) {
        target.append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        (fds[i].fd == out[0] ? out[0] : err[0]) = -1;
        --open_outputs;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (result.timed_out) kill(-pid, SIGKILL);  // whatever the child left behind
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (std::FILE* file = std::fopen(memory_file, "r")) {
    if (std::fscanf(file, "%ld", &result.max_rss_kb) != 1) result.max_rss_kb = 0;
    std::fclose(file);
  }
  unlink(memory_file);
  return result;
}

}  // namespace testing_support
