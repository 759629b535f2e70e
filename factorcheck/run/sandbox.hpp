// The sandbox of a solution's runs: bubblewrap with a user, PID, network,
// IPC and UTS namespace of its own, an unprivileged id and no capabilities,
// the seccomp filter of seccomp_filter.hpp (no ptrace, no new user
// namespace), a read-only view of the system (/usr, /etc and the top-level
// links into /usr), of the rest only the folders shown, read-only, and the
// files covered by an empty one. Writable, besides the run's own folder:
// /tmp and /dev/shm, each a tmpfs of at most half the run's memory limit
// (where bubblewrap has --size; else read-only), so that what a run keeps
// there stays within the limit besides the resident memory that the limit
// counts; the root, /dev and the sandbox's first process's /proc entry (an
// empty folder over it) are read-only.
//
// The sandbox's command starts this program again (--internal-sandbox),
// which hands the filter to bubblewrap on a pipe and executes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace factor::check {

// What the sandbox shows and hides.
struct SandboxView {
  std::vector<std::string> shown;     // folders shown read-only at their own paths
  std::vector<std::string> covered;   // files covered by an empty one
  std::size_t memory_bytes = 0;       // the run's memory limit, which bounds /tmp and /dev/shm
  bool bounded_tmpfs = true;          // bubblewrap has --size
  std::vector<std::string> writable;  // folders shown writable at their own paths (a build's)
};

// The sandbox's words before the run's folder and program (run_guard.hpp
// adds those): self is this program, bwrap the path of bubblewrap.
std::vector<std::string> sandbox_command(const std::string& self, const std::string& bwrap,
                                         const SandboxView& view);

// Runs check (a command inside the sandbox, from /) in the sandbox of
// words; "" when it exits with 0, else what bubblewrap or check said
// (otherwise: "it cannot start a run").
std::string probe_sandbox(const std::vector<std::string>& words,
                          const std::vector<std::string>& check = {"/bin/true"});

// The path of bwrap on PATH, or "".
std::string find_bwrap();

// Whether bwrap's help names option (such as --size).
bool bwrap_has_option(const std::string& bwrap, const std::string& option);

// --internal-sandbox: argv is bubblewrap's path and its arguments; executes
// it with the seccomp filter and the root made read-only once the run's
// folder is in place. Returns only on failure (status 127, with the reason
// on standard error).
int sandbox_main(int argc, char** argv);

}  // namespace factor::check
