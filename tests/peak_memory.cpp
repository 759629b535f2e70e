// peak_memory OUTFILE EXECUTABLE ARGV0 [ARGS...]
//
// Runs EXECUTABLE with the given argument vector, writes the peak resident
// memory of that child in kilobytes to OUTFILE, and exits with the child's
// status (128 + the signal number if a signal ended it). The tests start
// programs through it because a child forked straight from a large test
// process would count the parent's pages in its own peak.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTFILE EXECUTABLE ARGV0 [ARGS...]\n", argv[0]);
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[2], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  long kb = usage.ru_maxrss;
#ifdef __APPLE__
  kb /= 1024;  // bytes on macOS
#endif
  if (std::FILE* out = std::fopen(argv[1], "w")) {
    std::fprintf(out, "%ld\n", kb);
    std::fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
