// The sandbox of a solution's runs: bubblewrap with a user, PID, network,
// IPC and UTS namespace of its own, an unprivileged id and no capabilities,
// a read-only view of the system (/usr, /etc and the top-level links into
// /usr), a private /tmp, and of the rest only the solution's own folder,
// read-only. Our programs are covered wherever they would be visible.
#pragma once

#include <string>
#include <vector>

namespace factor::check {

// The names of our programs, which a solution must not reach in the sandbox.
inline constexpr const char* kOurPrograms[] = {"wordfactor", "longfactor", "factorcheck",
                                               "wordfactor-generate", "longfactor-generate"};

// The sandbox's words before the run's folder and program (run_guard.hpp
// adds those): bwrap is its path, visible the folder shown read-only, hidden
// the files covered by an empty one.
std::vector<std::string> sandbox_command(const std::string& bwrap, const std::string& visible,
                                         const std::vector<std::string>& hidden);

// The files of our programs that the sandbox would show: those beside self
// (this program), in visible, in the folders of PATH and in the system's.
std::vector<std::string> our_visible_programs(const std::string& self, const std::string& visible);

// Finds bwrap on PATH and starts one empty run in the sandbox; "" when it
// works, else what went wrong, for the setup error.
std::string probe_sandbox(const std::vector<std::string>& words);

// The path of bwrap on PATH, or "".
std::string find_bwrap();

}  // namespace factor::check
