// The interpreters, in one place: the rules that tell which programs take
// a script file and whether that file is there (missing_script), and the
// real interpreter behind a launcher (find_interpreter).
//
// An interpreter that the sandbox would not show: installed under the
// caller's home, in /opt, by a version manager (pyenv, conda, asdf) whose
// shim is a script that finds and executes the real one. It is resolved
// outside the sandbox, with the caller's environment, by running it once as
// "PROGRAM --version" (standard streams on /dev/null, at most
// kInterpreterSeconds) and following the files that its first process
// executes (ptrace, Linux only): the last one is the real interpreter. The
// sandbox then shows its installation (the folder above its bin/, or its
// own folder) and the folders of the libraries it had loaded by its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace factor::check {

// Why command, whose program is an interpreter that takes a script file
// (python3 x.py, perl, ruby, node, sh and their kin), cannot run: the word
// that its options leave for the script names no file. Nothing when the
// program is no such interpreter, when its options give the program's text
// itself or read it from standard input (-c, -e, -m, -, ...), or when the
// script is there.
std::optional<std::string> missing_script(const std::vector<std::string>& command);

inline constexpr int kInterpreterSeconds = 10;

struct Interpreter {
  std::string program;               // the real interpreter; empty when not found
  std::vector<std::string> folders;  // what it needs shown: its installation, its libraries'
  std::string error;                 // why it was not found
};

// The real interpreter that program (an absolute path, the caller's own
// installation: it runs outside the sandbox) executes in the end.
Interpreter find_interpreter(const std::string& program);

// The real interpreter behind a launcher: when name (a command's first
// word, found on PATH at program) is a script (#!) that executes an
// interpreter whose file name begins with name's (python3 -> python3.11),
// that interpreter's path (find_interpreter), so that every run starts it
// and not the launcher; "" for any other program.
std::string behind_launcher(const std::string& name, const std::string& program);

// The installation of the interpreter at real (a real path): the folder
// above its folder when that is named bin or sbin, else its folder.
std::string installation_of(const std::string& real);

}  // namespace factor::check
