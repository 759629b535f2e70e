// The run library's tests, one executable that is its own measuring helper:
// run with --internal-measure it is the helper (as factorcheck is), else
// GoogleTest. Its runs' folders go into a folder of its own (TMPDIR), so
// that the tests can see that none is left; as an unprivileged user it caps
// its processes (RLIMIT_NPROC) a few hundred above what the user runs now.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "run_guard.hpp"

namespace {

// The processes that this user runs now (Linux; elsewhere 0).
long processes_of_this_user() {
  long count = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  while (const dirent* entry = readdir(proc)) {
    struct stat st {};
    const std::string path = std::string("/proc/") + entry->d_name;
    if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && stat(path.c_str(), &st) == 0 &&
        st.st_uid == geteuid()) {
      ++count;
    }
  }
  closedir(proc);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--internal-measure") == 0) {
    return factor::check::measure_main(argc - 2, argv + 2);
  }
  char folder[] = "/tmp/run-test-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  setenv("TMPDIR", folder, 1);
  if (geteuid() != 0) {
    rlimit limit{};
    getrlimit(RLIMIT_NPROC, &limit);
    const auto cap = static_cast<rlim_t>(processes_of_this_user() + 300);
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cap) limit.rlim_cur = cap;
    setrlimit(RLIMIT_NPROC, &limit);
  }
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  rmdir(folder);
  return status;
}
