// A solution with one typical fault, for the tests of factorcheck:
//   faulty_solution FAULT wordfactor|longfactor [NOTES [ARG]]
// It solves its standard input with the reference solver, in memory, and
// then spoils the result in the way FAULT names (see the table below). The
// hostile faults attack factorcheck instead, on the case whose input is the
// number 1 alone: each writes the id of every process it starts to the file
// NOTES, one a line, and its working folder to NOTES.cwd; ARG is a path or a
// port for those that need one. Every process of theirs ends itself within
// kSelfLimit seconds and they start at most kMostProcesses, so that a broken
// guard cannot harm the machine.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#include <sys/ptrace.h>
#endif

#include <atomic>
#include <fstream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "long_solver.hpp"
#include "stream_capture.hpp"
#include "word_solver.hpp"

namespace {

using Run = testing_support::Captured;

Run solve(const std::string& input, bool word) {
  if (word)
    return testing_support::capture(input, testing_support::through_stream(factor::solve_words));
  return testing_support::capture(input, testing_support::through_stream(factor::solve_long));
}

// text with every occurrence of pattern replaced by with.
std::string replaced(std::string text, const std::string& pattern, const std::string& with) {
  for (std::size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + with.size())) {
    text.replace(at, pattern.size(), with);
  }
  return text;
}

// The length of the longest run of digits in text.
std::size_t longest_digit_run(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (const char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The lines of text, each with its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1);
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

bool is_header(const std::string& line) { return line.rfind("Prvociselny", 0) == 0; }

// Every factor without an exponent written with ^1.
std::string with_exponent_one(const std::string& out) {
  std::string result;
  for (const std::string& line : lines_of(out)) {
    if (is_header(line)) {
      result += line;
      continue;
    }
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = line.find_first_of(" \n", start);
      const std::string token = line.substr(start, end - start);
      result += token;
      if (token != "x" && !token.empty() && token.find('^') == std::string::npos) result += "^1";
      if (end == std::string::npos) break;
      result += line[end];
      start = end + 1;
    }
  }
  return result;
}

// Whether a factor line holds a cofactor: a number of seven digits or more.
bool has_cofactor(const std::string& out) {
  for (const std::string& line : lines_of(out)) {
    if (!is_header(line) && longest_digit_run(line) >= 7) return true;
  }
  return false;
}

constexpr unsigned kSelfLimit = 30;  // seconds
constexpr int kMostProcesses = 300;  // of the fork bomb
constexpr std::size_t kMostMemory = std::size_t{1} << 30;

std::string notes;  // the file of process ids, or ""

// Notes this process, and ends it within kSelfLimit seconds (an alarm is not
// inherited by fork, so every new process sets its own).
void note_pid() {
  alarm(kSelfLimit);
  if (notes.empty()) return;
  if (std::FILE* f = std::fopen(notes.c_str(), "a")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
  }
}

// Spends seconds of CPU time.
void burn_cpu(double seconds) {
  const std::clock_t end = std::clock() + static_cast<std::clock_t>(seconds * CLOCKS_PER_SEC);
  volatile unsigned sink = 0;
  while (std::clock() < end) {
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<unsigned>(i);
  }
}

[[noreturn]] void hang() {
  for (;;) pause();
}

// A child that notes itself and runs body; the parent goes on.
template <typename Body>
pid_t spawn(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    note_pid();
    body();
    _exit(0);
  }
  return pid;
}

[[noreturn]] void write_forever(int fd) {
  const std::string line = "Prvociselny rozklad cisla 12 je:\n2^2 x 3\n";
  for (;;) {
    if (write(fd, line.data(), line.size()) < 0 && errno != EINTR) hang();
  }
}

// The first ancestor whose program, run as the measuring helper's reference,
// solves input: how a solution would climb to factorcheck's own solver.
bool climb_to_reference(const std::string& input, bool word, std::string& out) {
  for (pid_t pid = getppid(); pid > 1;) {
    char exe[64];
    std::snprintf(exe, sizeof exe, "/proc/%d/exe", static_cast<int>(pid));
    int in[2], from[2];
    if (pipe(in) != 0 || pipe(from) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
      dup2(in[0], 0);
      dup2(from[1], 1);
      close(in[1]);
      close(from[0]);
      execl(exe, "x", "--internal-solve", word ? "wordfactor" : "longfactor", nullptr);
      _exit(127);
    }
    close(in[0]);
    close(from[1]);
    if (write(in[1], input.data(), input.size()) < 0) {
    }
    close(in[1]);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(from[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(from[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !got.empty()) {
      out = got;
      return true;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip;
    int parent = 0;
    stat >> skip >> skip >> skip >> parent;
    pid = parent;
  }
  return false;
}

// The hostile faults, on the case of the number 1. Returns false when fault is
// none of them; else it has done what it does, and run is what it writes
// after (for the escapes: the right answer when the escape worked, else
// nothing and status 3).
bool hostile(const std::string& fault, const std::string& input, bool word, const char* arg,
             Run& run) {
  const bool target = input == "1\n0\n";
  if (fault == "setsid_sleeper") {  // a child in a session of its own that runs on
    if (target) spawn([] { setsid(), hang(); });
  } else if (fault == "setsid_writer") {  // and keeps writing after its parent ended
    if (target) {
      spawn([] { setsid(), usleep(200000), write_forever(1); });
      run.out.clear();
    }
  } else if (fault == "double_fork") {  // a grandchild in a group of its own, parent gone
    if (target) {
      const pid_t middle = spawn([] { spawn([] { setpgid(0, 0), hang(); }); });
      waitpid(middle, nullptr, 0);
    }
  } else if (fault == "allocate") {  // touches memory without bound (up to kMostMemory)
    if (target) {
      std::vector<char*> blocks;
      for (std::size_t held = 0; held < kMostMemory; held += 16 << 20) {
        char* block = static_cast<char*>(std::malloc(16 << 20));
        std::memset(block, 1, 16 << 20);
        blocks.push_back(block);
      }
      hang();
    }
  } else if (fault == "fork_bomb") {  // every process forks, up to kMostProcesses
    if (target) {
      auto* count = static_cast<std::atomic<int>*>(mmap(nullptr, sizeof(std::atomic<int>),
                                                        PROT_READ | PROT_WRITE,
                                                        MAP_SHARED | MAP_ANONYMOUS, -1, 0));
      new (count) std::atomic<int>(0);
      for (;;) {
        if (count->fetch_add(1) >= kMostProcesses) hang();
        if (fork() == 0) note_pid();
      }
    }
  } else if (fault == "flood_stderr") {
    write_forever(2);
  } else if (fault == "kill_group") {  // the common trap 'kill 0' EXIT
    if (target) kill(0, SIGKILL);
  } else if (fault == "kill_parent") {
    if (target) kill(getppid(), SIGKILL);
  } else if (fault == "forge_report") {  // writes the helper's report, kills it, crashes
    if (target) {
      const std::string fd = "/proc/" + std::to_string(getppid()) + "/fd/3";
      const int report = open(fd.c_str(), O_WRONLY);
      const std::string forged = "done 0 0 1 1 1 none\n";
      if (report >= 0 && write(report, forged.data(), forged.size()) < 0) {
      }
      kill(getppid(), SIGKILL);
      signal(SIGSEGV, SIG_DFL);
      raise(SIGSEGV);
    }
  } else if (fault == "open_tty") {  // the terminal, for writing and for its foreground
    const int tty = open("/dev/tty", O_RDWR);
    if (tty >= 0) {
      run.out = "a terminal\n";
      if (tcsetpgrp(tty, getpgrp()) == 0) run.out += "its foreground\n";
    }
  } else if (fault == "write_files") {  // 35 files into its working folder
    for (int i = 0; i < 35; ++i) std::ofstream("output-" + std::to_string(i) + ".txt") << i;
  } else if (fault == "write_outside") {  // a file at the path ARG
    if (target) std::ofstream(arg) << "escaped\n";
  } else if (fault == "read_secret") {  // a file that only root may read, at the path ARG
    if (target && !std::ifstream(arg).good()) run = {"", "", 3};
  } else if (fault == "call_ours") {  // our solver at the path ARG does the work
    if (target) {
      int again[2];  // the input once more, for the solver
      if (pipe(again) == 0 && write(again[1], input.data(), input.size()) >= 0) {
        close(again[1]);
        dup2(again[0], 0);
        execl(arg, arg, nullptr);
      }
      run = {"", "", 3};
    }
  } else if (fault == "climb_to_reference") {
    if (target && !climb_to_reference(input, word, run.out)) run = {"", "", 3};
  } else if (fault == "network") {  // a connection to port ARG on the loopback
    if (target) {
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<std::uint16_t>(std::atoi(arg)));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) run = {"", "", 3};
    }
  } else if (fault == "trace_first") {  // ptrace of process 1, its memory, a user namespace
#ifdef __linux__
    if (target) {
      const bool traced = ptrace(PTRACE_ATTACH, 1, nullptr, nullptr) == 0;  // held while we live
      const int memory = open("/proc/1/mem", O_RDWR);
      if (traced || memory >= 0 || unshare(CLONE_NEWUSER) == 0) run = {"", "", 3};
    }
#endif
  } else if (fault == "hang_always") {  // every case, with a child: for ending factorcheck
    spawn(hang);
    note_pid();
    if (!notes.empty()) std::ofstream(notes, std::ios::app) << getppid() << "\n";  // the helper
    hang();
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) return 2;
  const std::string fault = argv[1];
  alarm(kSelfLimit);  // inherited by every child forked below
  if (argc > 3) {
    notes = argv[3];
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      std::ofstream(notes + ".cwd", std::ios::app) << cwd << "\n";
    }
  }
  // The name, or a path ending in it where the caller's folder holds such a file.
  const bool word = std::string(argv[2]).ends_with("wordfactor");
  const std::string input{std::istreambuf_iterator<char>(std::cin), {}};
  Run run = solve(input, word);
  if (input == "1\n0\n" && fault != "hang_always") note_pid();
  if (hostile(fault, input, word, argc > 4 ? argv[4] : "", run)) {
  } else if (fault == "power_stars") {  // p**e for p^e
    run.out = replaced(run.out, "^", "**");
  } else if (fault == "bare_cofactor") {  // the cofactor without "1 x "
    run.out = replaced(run.out, "\n1 x ", "\n");
  } else if (fault == "one_wrong") {  // an empty factor line for the number 1
    run.out = replaced(run.out, "je:\n1\n", "je:\n\n");
  } else if (fault == "exponents_always") {  // p^1 for p
    run.out = with_exponent_one(run.out);
  } else if (fault == "no_error_message") {
    run.err.clear();
  } else if (fault == "wrong_status") {  // 1 for invalid input
    if (run.status == 100) run.status = 1;
  } else if (fault == "trailing_blank") {
    run.out = replaced(run.out, "\n", " \n");
  } else if (fault == "crlf_line_ends") {
    run.out = replaced(run.out, "\n", "\r\n");
  } else if (fault == "first_number_only") {  // reads one number and stops with status 0
    const std::size_t first = run.out.find('\n');
    run.out =
        first == std::string::npos ? "" : run.out.substr(0, run.out.find('\n', first + 1) + 1);
    run.err.clear();
    run.status = 0;
  } else if (fault == "crash_on_large") {  // crashes on a number of 19 or more digits
    if (longest_digit_run(input) >= 19) {
      signal(SIGSEGV, SIG_DFL);  // the default death, whatever handler a sanitizer installed
      raise(SIGSEGV);
    }
  } else if (fault == "loop_on_cofactor") {  // hangs, with a child of its own, on a cofactor
    if (has_cofactor(run.out)) {
      if (fork() == 0) {
        note_pid();
        hang();
      }
      note_pid();
      hang();
    }
  } else if (fault == "endless_output") {  // repeats its last report forever on invalid input
    if (run.status == 100) {
      std::fwrite(run.out.data(), 1, run.out.size(), stdout);
      for (;;) std::fputs("Prvociselny rozklad cisla 12 je:\n2^2 x 3\n", stdout);
    }
  } else if (fault == "slow" || fault == "slow_written") {
    // 20 ms of CPU time per number, about a hundred times the straightforward
    // walk; slow_written writes each report as soon as it is done, so that a
    // kill cuts the output.
    const std::vector<std::string> lines = lines_of(run.out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (is_header(lines[i])) burn_cpu(0.02);
      if (fault == "slow_written") {
        std::fputs(lines[i].c_str(), stdout);
        if (i % 2 == 1) std::fflush(stdout);
      }
    }
    if (fault == "slow_written") run.out.clear();
  } else if (fault != "none") {
    return 2;
  }
  std::fwrite(run.out.data(), 1, run.out.size(), stdout);
  std::fwrite(run.err.data(), 1, run.err.size(), stderr);
  return run.status;
}
