// The run of one command under its limits, by the measuring helper: a
// freshly executed copy of factorcheck (so that the peak memory it reports is
// the command's, not factorcheck's) that starts the command in a session of
// its own, in a fresh empty folder with a small fixed environment, watches
// the memory, CPU time and number of all the processes below it and the
// files in its folder, reaps its orphans as they end, ends every one of them
// before it reports, removes the folder, and writes one report line to file
// descriptor 3.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace factor::check {

// Defaults of the limits of every run (the options change them).
inline constexpr std::size_t kDefaultMemoryMib = 1024;
inline constexpr unsigned kDefaultProcesses = 64;
inline constexpr std::size_t kDefaultFileMib = 64;
inline constexpr std::size_t kDefaultFolderMib = 256;
// How often the helper looks at the processes of its run.
inline constexpr int kGuardTickMilliseconds = 10;

struct RunLimits {
  double wall_seconds = 5;
  double cpu_seconds = 0;  // 0: the same as wall_seconds
  std::size_t memory_bytes = kDefaultMemoryMib << 20;
  unsigned processes = kDefaultProcesses;              // of the run, its first process included
  std::size_t file_bytes = kDefaultFileMib << 20;      // of each file it writes
  std::size_t folder_bytes = kDefaultFolderMib << 20;  // of all the files in its folder
  // A folder outside the run's whose files count toward folder_bytes too
  // (a build's, which it writes into), or "".
  std::string watched_folder;
};

// Why a run was ended before its first process ended by itself.
enum class RunStop {
  none,
  wall_time,
  cpu_time,
  memory,
  processes,
  files,    // the files in the run's folder held more than their limit
  stopped,  // on request: the helper received SIGTERM, or its parent ended
};

// Each RunStop's name, in its order: the word of the helper's report, of a
// kept run's meta file and of the JSON results.
inline constexpr const char* kRunStopNames[] = {"none",      "wall_time", "cpu_time", "memory",
                                                "processes", "files",     "stopped"};
static_assert(std::size(kRunStopNames) == static_cast<std::size_t>(RunStop::stopped) + 1,
              "a name for every RunStop");
inline const char* stop_name(RunStop stop) { return kRunStopNames[static_cast<int>(stop)]; }

// What the helper reports.
struct GuardReport {
  int exec_error = 0;   // errno of a failed exec, or 0
  int setup_error = 0;  // errno of a failure to prepare the run (fork, folder), or 0
  int status = 0;
  int signal = 0;
  long long cpu_microseconds = 0;   // of every process of the run
  long long wall_microseconds = 0;  // from the run's start to its end or stop
  long max_rss_kb = 0;              // the largest resident size of the run's processes together
  RunStop stop = RunStop::none;
};

// The helper's command line, for running program (an absolute path) with
// argv (argv[0] as the program sees it) under limits in folder (which the
// helper makes and removes, and the pool removes when the helper was
// killed); sandbox, when not empty, is the sandbox's command before its
// working folder and the program (see sandbox.hpp).
std::vector<std::string> guard_command(const std::string& self, const std::string& folder,
                                       const std::string& program,
                                       const std::vector<std::string>& argv,
                                       const RunLimits& limits,
                                       const std::vector<std::string>& sandbox);

// Reads the helper's report; false when it is not one well-formed report
// (nothing, or more than one, or garbage: not the helper's own).
bool parse_guard_report(const std::string& text, GuardReport& report);

// The helper: argv holds what guard_command put after --internal-measure.
// Returns 0 once it has reported, 2 when its arguments are wrong.
int measure_main(int argc, char** argv);

}  // namespace factor::check
