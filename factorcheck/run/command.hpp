// The command of a run as the system will find it: this program's own path,
// the file that execvp would run for a name, why a name runs nothing, the
// words of a command made absolute (runs start in folders of their own).
// Whether an interpreter's script is there is interpreter.hpp's.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace factor::check {

// The path of this program (argv0 where the system does not tell), which
// runs again as the measuring helper.
std::string own_path(const char* argv0);

// The folders of PATH in their order, as execvp reads them: an empty entry
// is the current folder, and without PATH the folders /usr/bin and /bin.
std::vector<std::string> path_folders();

// The file that execvp would run for name, or nothing.
std::optional<std::string> find_command(const std::string& name);

// Why find_command finds nothing for name, for the message.
std::string why_not_runnable(const std::string& name);

// command with its program found (program: found as an absolute path, and
// the first word that path too where it was found on PATH, not resolved
// through symbolic links: an interpreter such as CPython finds its
// installation, a virtual environment's or pyenv's, from the name it is
// started by, which the runs' fixed PATH would otherwise send to the
// system's), every word that names a file (not a folder) in the caller's
// folder made absolute, and every entry of a class path (the word after
// -cp, -classpath or --class-path).
std::vector<std::string> resolved_command(const std::vector<std::string>& command,
                                          const std::string& found, std::string& program);

// Whether word is java's option for a class path.
bool is_class_path_option(const std::string& word);

}  // namespace factor::check
