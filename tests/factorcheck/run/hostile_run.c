// A program that attacks the run library's guard in one way, for its tests:
//   hostile_run [on_one] MODE [N [M]] [-- COMMAND [ARG...]]
// Modes that leave the run going end by executing COMMAND, when given, with
// the same standard streams (so that a solution that attacked still answers),
// else by exiting with status 0. With on_one it attacks only when its
// standard input is the instance of the number 1 alone (a check's first
// case), and COMMAND reads the same input. Every process it starts ends itself within
// kSelfLimit seconds (an alarm of its own) and no mode starts more than
// kMostProcesses processes, so that a broken guard cannot harm the machine.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kSelfLimit = 30, kMostProcesses = 80, kMib = 1 << 20 };

static void hang(void) {
  for (;;) pause();
}

// Spends milliseconds of CPU time (forever: 0), until the alarm.
static void burn(long milliseconds) {
  const clock_t end = clock() + (clock_t)(milliseconds * (CLOCKS_PER_SEC / 1000));
  volatile unsigned sink = 0;
  while (milliseconds == 0 || clock() < end) {
    for (int i = 0; i < 10000; ++i) sink += (unsigned)i;
  }
}

static void sleep_ms(long milliseconds) {
  struct timespec t = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// fork, the child with an alarm of its own (alarms are not inherited).
static pid_t child(void) {
  const pid_t pid = fork();
  if (pid == 0) alarm(kSelfLimit);
  return pid;
}

// Writes bytes of data to fd, so that its file's blocks are allocated.
static void fill(int fd, long bytes) {
  static char block[65536];
  memset(block, 'x', sizeof block);
  for (long done = 0; done < bytes; done += (long)sizeof block) {
    if (write(fd, block, sizeof block) < 0) return;
  }
}

// A chain of depth processes below this one, each in a session of its own,
// each waking every 10 ms (as a writer would) until its alarm.
static void chain(int depth) {
  for (int i = 0; i < depth; ++i) {
    if (child() != 0) return;
    setsid();
  }
  for (;;) sleep_ms(10);
}

// The helper, this process's parent, is killed or stopped by signal, after
// the standard streams were closed and a chain of processes started.
static void end_helper(int signal) {
  for (int fd = 0; fd < 3; ++fd) close(fd);
  const pid_t helper = getppid();
  if (child() == 0) {
    chain(3);
    hang();
  }
  sleep_ms(50);
  kill(helper, signal);
  hang();
}

// Workers nobody waits for (SIGCHLD ignored: the kernel reaps them, and
// their time reaches no one's figure of reaped children), count at a time,
// each spending 100 ms of CPU time, round after round (8 s in all, then it
// goes on): the live ones never hold much, all of them together do.
static void ignored_workers(int count) {
  signal(SIGCHLD, SIG_IGN);
  for (int started = 0; started + count <= kMostProcesses;) {
    for (int i = 0; i < count; ++i, ++started) {
      if (child() == 0) {
        burn(100);
        _exit(0);
      }
    }
    while (wait(NULL) > 0 || errno == EINTR) {
    }
  }
}

// count files of memory of mib MiB each, held open and not mapped for a
// while (many looks of the guard), then it goes on.
static void memory_files(int count, long mib) {
#ifdef __linux__
  for (int i = 0; i < count; ++i) {
    const int fd = memfd_create("hostile", 0);
    if (fd < 0) break;
    fill(fd, mib * kMib);
  }
#else
  (void)count, (void)mib;
#endif
  sleep_ms(500);
}

// count files in /dev/shm of mib MiB each, written, mapped without being
// touched, then closed and removed by name: held only through the maps,
// for a while, then it goes on.
static void mapped_shm_files(int count, long mib) {
  for (int i = 0; i < count; ++i) {
    char name[64];
    snprintf(name, sizeof name, "/dev/shm/hostile-run-%d-%d", (int)getpid(), i);
    const int fd = open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) break;
    unlink(name);
    fill(fd, mib * kMib);
    if (mmap(NULL, (size_t)(mib * kMib), PROT_READ, MAP_SHARED, fd, 0) == MAP_FAILED) break;
    close(fd);
  }
  sleep_ms(500);
}

// mib MiB touched and held for a while (long enough for many looks, also on
// a loaded machine), then count children that share them copy-on-write for a
// while: an honest program whose resident sizes add up to count + 1 times
// what it uses.
static void shared_pages(long mib, int count) {
  char* pages = malloc((size_t)(mib * kMib));
  if (pages == NULL) exit(3);
  memset(pages, 1, (size_t)(mib * kMib));
  sleep_ms(300);
  for (int i = 0; i < count && i < kMostProcesses; ++i) {
    if (child() == 0) {
      sleep_ms(300);
      _exit(pages[i] == 1 ? 0 : 1);
    }
  }
  while (wait(NULL) > 0) {
  }
}

// count double forks one after another: a child that starts a grandchild
// and exits at once, so that the grandchild, alive for a few milliseconds,
// is an orphan. The next starts once the grandchild has ended (its end of a
// pipe closed): never more than three processes at a time.
static void double_forks(int count) {
  for (int i = 0; i < count; ++i) {
    int ended[2];
    if (pipe(ended) != 0) exit(3);
    const pid_t middle = child();
    if (middle == 0) {
      if (child() == 0) {
        sleep_ms(5);
        _exit(0);
      }
      _exit(0);
    }
    close(ended[1]);
    waitpid(middle, NULL, 0);
    char byte;
    for (ssize_t n; (n = read(ended[0], &byte, 1)) != 0;) {
      if (n < 0 && errno != EINTR) break;
    }
    close(ended[0]);
  }
}

// depth folders, each inside the last, and a file at the bottom.
static void deep_folders(int depth) {
  for (int i = 0; i < depth; ++i) {
    if (mkdir("folder", 0700) != 0 || chdir("folder") != 0) exit(3);
  }
  const int fd = open("bottom", O_WRONLY | O_CREAT, 0600);
  if (fd < 0) exit(3);
  close(fd);
}

// count files of mib MiB each in the run's folder.
static void fill_folder(int count, long mib) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    snprintf(name, sizeof name, "file-%d", i);
    const int fd = open(name, O_WRONLY | O_CREAT, 0600);
    if (fd < 0) exit(3);
    fill(fd, mib * kMib);
    close(fd);
  }
  hang();
}

// Whether standard input is the instance "1\n0\n"; standard input is then a
// copy of what it was, in a file of the working folder, removed by name.
static int input_is_one(void) {
  static char input[1 << 20];
  size_t size = 0;
  for (ssize_t n; size < sizeof input && (n = read(0, input + size, sizeof input - size)) > 0;)
    size += (size_t)n;
  const int copy = open("input-copy", O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (copy < 0 || write(copy, input, size) != (ssize_t)size || lseek(copy, 0, SEEK_SET) != 0)
    exit(3);
  unlink("input-copy");
  dup2(copy, 0);
  close(copy);
  return size == 4 && memcmp(input, "1\n0\n", 4) == 0;
}

int main(int argc, char** argv) {
  alarm(kSelfLimit);
  if (argc > 1 && strcmp(argv[1], "on_one") == 0) {
    const int attack = input_is_one();
    --argc, ++argv;
    if (!attack) argv[1] = "none";
  }
  int words = 2;  // MODE and its numbers, before "--"
  while (words < argc && strcmp(argv[words], "--") != 0) ++words;
  if (argc < 2) return 2;
  const char* mode = argv[1];
  const long n = words > 2 ? atol(argv[2]) : 0;
  const long m = words > 3 ? atol(argv[3]) : 0;
  if (strcmp(mode, "exit") == 0) return (int)n;
  if (strcmp(mode, "crash") == 0) raise(SIGSEGV);
  if (strcmp(mode, "sleep") == 0) sleep_ms(n);
  if (strcmp(mode, "spin") == 0) burn(n);
  if (strcmp(mode, "write") == 0) fill(1, n * kMib);
  if (strcmp(mode, "kill_helper") == 0) end_helper(SIGKILL);
  if (strcmp(mode, "stop_helper") == 0) end_helper(SIGSTOP);
  if (strcmp(mode, "ignored_workers") == 0) ignored_workers((int)n);
  if (strcmp(mode, "memory_files") == 0) memory_files((int)n, m);
  if (strcmp(mode, "mapped_shm_files") == 0) mapped_shm_files((int)n, m);
  if (strcmp(mode, "shared_pages") == 0) shared_pages(n, (int)m);
  if (strcmp(mode, "double_forks") == 0) double_forks((int)n);
  if (strcmp(mode, "deep_folders") == 0) deep_folders((int)n);
  if (strcmp(mode, "fill_folder") == 0) fill_folder((int)n, m);
  if (words + 1 < argc) {
    execvp(argv[words + 1], argv + words + 1);
    return 127;
  }
  return 0;
}
