// The plan of each solution's sandbox: its folder, its interpreter, what it
// covers, and the empty run that tries it.
#include "sandbox_plan.hpp"

#include "process_pool.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "command.hpp"
#include "sandbox.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

// The folders that every sandbox shows (sandbox.cpp), by their real paths.
constexpr const char* kSystemFolders[] = {"/usr", "/etc",   "/bin",   "/sbin",
                                          "/lib", "/lib32", "/lib64", "/libx32"};
// What the empty run checks: that the program is there, a file that it may execute.
constexpr const char* kProgramCheck =
    "[ -f \"$0\" ] && [ -x \"$0\" ] || { echo \"$0 is not there, or cannot be executed\"; "
    "exit 1; }";

// Whether path is folder or lies below it (both absolute, normal).
bool under(const std::string& path, const std::string& folder) {
  // The root needs its own answer: for "/usr" the test below would look at path[1], a 'u', and say
  // no.
  if (folder == "/") return true;
  // The character after the prefix has to be a '/' or the end, so that /usr/bin lies under /usr
  // but /usrlocal does not.
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string real_path(const std::string& path) {
  // canonical follows every link and needs the path to exist; a failure becomes "", which callers
  // take as no such path.
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  return error ? std::string() : real.string();
}

std::string parent_of(const std::string& path) { return fs::path(path).parent_path().string(); }

// The comparison is by text alone, so real has to be resolved already, or a link into /usr would
// go unnoticed. An empty string lies in none of the folders.
bool in_system(const std::string& real) {
  return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                     [&](const char* folder) { return under(real, folder); });
}

bool is_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder of the first entry of a class path: the entry when a folder,
// else its folder.
std::string class_path_folder(const std::string& path) {
  // "/a/classes:/b/x.jar" gives "/a/classes"; without a ':' find returns npos and substr takes the
  // whole string.
  const std::string first = path.substr(0, path.find(':'));
  struct stat st {};
  if (first.empty() || first[0] != '/' || stat(first.c_str(), &st) != 0) return "";
  return S_ISDIR(st.st_mode) ? fs::path(first).lexically_normal().string() : parent_of(first);
}

// The folder that the arguments name: a class path's, or the first file's
// or folder's (a package that python3 FOLDER runs) outside the system's
// folders (not /etc/passwd).
std::string argument_folder(const std::vector<std::string>& words) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (is_class_path_option(words[i - 1])) return class_path_folder(words[i]);
    if (words[i].empty() || words[i][0] != '/' || in_system(real_path(words[i]))) continue;
    if (is_file(words[i])) return parent_of(words[i]);
    std::error_code error;
    if (!fs::is_directory(words[i], error)) continue;
    fs::path folder = fs::path(words[i]).lexically_normal();
    return (folder.filename().empty() ? folder.parent_path() : folder).string();
  }
  return "";
}

// Why no folder of the solution could be chosen for words: the first word
// that looks like a path but names no file (a path cut at a blank, most
// often), or that no word names a file.
std::string unplaceable(const std::vector<std::string>& words) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i].find('/') != std::string::npos && !fs::exists(words[i]))
      return "--sandbox: '" + words[i] +
             "' is not a file, so no folder of the solution can be shown in the sandbox (a path "
             "with a blank must be quoted in a --solutions line); or name its folder with "
             "--sandbox-dir";
  }
  return "--sandbox: no word of the command names a file outside the system's folders, so no "
         "folder of the solution can be shown in the sandbox: give the program or its script as "
         "a path, or name its folder with --sandbox-dir";
}

// The folder of the virtual environment whose interpreter program is
// (ROOT/bin/NAME beside ROOT/pyvenv.cfg, by the path where it was found, not
// its target), or "".
std::string virtual_environment(const std::string& program) {
  const std::string root = parent_of(parent_of(program));
  if (root.empty() || fs::path(program).parent_path().filename() != "bin") return "";
  return is_file(root + "/pyvenv.cfg") ? root : "";
}

void add_once(std::vector<std::string>& list, const std::string& item) {
  if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end())
    list.push_back(item);
}

}  // namespace

std::string sandbox_folder(const std::string& named, const std::vector<std::string>& typed,
                           const std::vector<std::string>& words) {
  std::error_code error;
  // A named folder wins over whatever the command says. It is made absolute but its links are
  // kept, and whether it exists is left to plan().
  if (!named.empty()) return fs::absolute(named, error).lexically_normal().string();
  std::string of_arguments = argument_folder(words);
  // A program typed without a '/' was looked up by name, so its folder says nothing about the
  // solution and stays "".
  std::string of_program = typed[0].find('/') != std::string::npos ? parent_of(words[0]) : "";
  if (of_arguments.empty() || of_program.empty()) {
    return of_arguments.empty() ? of_program : of_arguments;
  }
  // Both: the arguments' folder, unless it lies in the program's (not one
  // of the system's), which then holds both.
  const std::string real_program_folder = real_path(of_program);
  // "/s/run /s/data/in.txt" gives /s, which holds both, while "/usr/bin/python3 /s/sol.py" gives
  // /s because the program's folder is the system's.
  if (in_system(real_program_folder) || !under(of_arguments, of_program)) return of_arguments;
  return of_program;
}

// The later initializers read settings_, not the parameter, which has been moved from by then.
// This relies on settings_ being declared first in the class.
SandboxPlanner::SandboxPlanner(SandboxSettings settings)
    : settings_(std::move(settings)),
      ours_(settings_.self),
      bounded_tmpfs_(bwrap_has_option(settings_.bwrap, "--size")) {
  for (const std::string& path : ours_.paths()) {
    if (in_system(path)) add_once(system_ours_, path);
  }
  // The usual program folders are searched even when PATH leaves them out, since a run can still
  // reach them by full path.
  std::vector<std::string> folders = {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"};
  for (std::string& folder : path_folders()) folders.push_back(std::move(folder));
  for (const std::string& folder : folders) {
    const std::string real = real_path(folder);
    // Folders outside the system's are not in every sandbox; what lies in a solution's own folder
    // is found by plan().
    if (real.empty() || !in_system(real)) continue;
    for (const std::string& file : ours_.in_entries(real).ours) add_once(system_ours_, file);
  }
}

std::string SandboxPlanner::probe() const {
  SandboxView view;
  view.memory_bytes = settings_.memory_bytes;
  view.bounded_tmpfs = bounded_tmpfs_;
  return probe_sandbox(sandbox_command(settings_.self, settings_.bwrap, view));
}

double SandboxPlanner::overhead_seconds() const {
  SandboxView view;
  view.memory_bytes = settings_.memory_bytes;
  view.bounded_tmpfs = bounded_tmpfs_;
  Job empty;
  empty.argv = {"/bin/true"};
  empty.program = "/bin/true";
  empty.sandbox = sandbox_command(settings_.self, settings_.bwrap, view);
  const std::vector<Outcome> runs =
      run_jobs(std::vector<Job>(kOverheadRuns, empty), 1, settings_.self, {});
  double least = -1;
  for (const Outcome& o : runs) {
    if (o.setup_error != 0 || o.exec_error != 0 || o.status != 0) return 0;
    least = least < 0 ? o.cpu_seconds : std::min(least, o.cpu_seconds);
  }
  return std::max(0.0, least);
}

// Whether the sandbox of view shows real (a real path): the system's
// folders, the solution's (real_folder) and the other folders shown.
bool SandboxPlanner::shows(const SandboxView& view, const std::string& real_folder,
                           const std::string& real) {
  // shown[0] is the solution's folder as it was given, already tested through its real path, so
  // the search starts after it. The list must therefore never be empty here.
  return in_system(real) || under(real, real_folder) ||
         std::any_of(view.shown.begin() + 1, view.shown.end(),
                     [&](const std::string& shown) { return under(real, shown); });
}

std::string SandboxPlanner::show_interpreter(SandboxPlan& plan, SandboxView& view,
                                             const std::string& real_folder) {
  auto known = interpreters_.find(plan.program);
  if (known == interpreters_.end()) {
    known = interpreters_.emplace(plan.program, find_interpreter(plan.program)).first;
  }
  const Interpreter& found = known->second;
  if (!found.error.empty())
    return "cannot find the interpreter that " + plan.program + " runs: " + found.error;
  const char* home = std::getenv("HOME");
  const std::string real_home = real_path(home != nullptr ? home : "/");
  for (const std::string& folder : found.folders) {
    // Never a folder that holds the caller's home or the solution's.
    if (shows(view, real_folder, folder) || under(real_home, folder) ||
        under(real_folder, folder)) {
      continue;
    }
    add_once(view.shown, folder);
  }
  if (!shows(view, real_folder, found.program)) {
    return "the interpreter " + found.program + " lies in a folder that the sandbox does not show";
  }
  // A virtual environment's interpreter runs by its own path (its link to
  // the real one, both shown), by which it finds its pyvenv.cfg; a
  // launcher (a shim) is replaced by the real interpreter.
  if (!virtual_environment(plan.program).empty()) return "";
  plan.program = found.program;
  plan.argv[0] = found.program;
  return "";
}

std::vector<std::string> SandboxPlanner::build_sandbox(const std::string& folder) {
  SandboxView view{{}, system_ours_, settings_.memory_bytes, bounded_tmpfs_, {folder}};
  const FoundPrograms inside = ours_.in_tree(folder);
  for (const std::string& file : inside.ours) add_once(view.covered, file);
  for (const std::string& file : inside.copies) add_once(view.covered, file);
  return sandbox_command(settings_.self, settings_.bwrap, view);
}

SandboxPlan SandboxPlanner::plan(const std::vector<std::string>& typed,
                                 const std::vector<std::string>& words,
                                 const std::string& program) {
  SandboxPlan plan{"", program, words, {}, {}};
  const std::string folder = sandbox_folder(settings_.named_folder, typed, words);
  const std::string real_folder = real_path(folder);
  if (folder.empty() || folder == "/") {
    plan.cannot_run = unplaceable(words);
    return plan;
  }
  if (real_folder.empty()) {
    plan.cannot_run = "--sandbox: no folder " + folder;
    return plan;
  }
  if (in_system(real_folder)) {
    plan.cannot_run = "--sandbox: " + folder + " is the system's, not a solution's folder";
    return plan;
  }
  SandboxView view{{folder}, system_ours_, settings_.memory_bytes, bounded_tmpfs_, {}};
  // A virtual environment's interpreter runs by its own path and reads its
  // packages there: its folder shown read-only (never one that holds the
  // caller's home or the solution's), its base interpreter as any other.
  if (const std::string venv = virtual_environment(program); !venv.empty()) {
    const char* home = std::getenv("HOME");
    const std::string real_venv = real_path(venv);
    if (!under(real_path(home != nullptr ? home : "/"), real_venv) &&
        !under(real_folder, real_venv))
      add_once(view.shown, real_venv);
  }
  const std::string real_program = real_path(program);
  if (typed[0].find('/') != std::string::npos && under(program, folder)) {
    if (!shows(view, real_folder, real_program)) {
      plan.cannot_run = "a symbolic link to " + real_program +
                        ", outside the folder that the sandbox shows (" + folder +
                        "): name the file itself";
      return plan;
    }
  } else if (!shows(view, real_folder, real_program)) {
    plan.cannot_run = show_interpreter(plan, view, real_folder);
    if (!plan.cannot_run.empty()) return plan;
  }
  const FoundPrograms inside = ours_.in_tree(folder);
  for (const std::string& file : inside.ours) add_once(view.covered, file);
  for (const std::string& file : inside.copies) add_once(view.covered, file);
  const std::string run_file = real_path(plan.program);
  for (const std::string& file : view.covered) {
    if (real_path(file) != run_file) continue;
    const bool copy =
        std::find(inside.copies.begin(), inside.copies.end(), file) != inside.copies.end();
    plan.cannot_run = file + (copy ? " is a copy of the reference" : " is one of our programs");
    return plan;
  }
  plan.copies = inside.copies;
  plan.words = sandbox_command(settings_.self, settings_.bwrap, view);
  const std::string problem =
      probe_sandbox(plan.words, {"/bin/sh", "-c", kProgramCheck, plan.program});
  if (!problem.empty()) plan.cannot_run = "--sandbox: " + problem;
  return plan;
}

}  // namespace factor::check
