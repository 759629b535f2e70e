// Builds in fresh folders: the copy, the words of the commands with {dir},
// {main} and {sources} put in, the job under the build's limits, and the
// reading of its outcome.
#include "build.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "command.hpp"
#include "main_rules.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

// 64 << 10 is 65536 bytes; build_job applies it to each of the two streams separately.
constexpr std::size_t kKeptMessages = 64 << 10;  // bytes of a build's messages kept

// The search resumes after the inserted value, not at its start, so a value that itself contains
// key is not expanded again and the loop ends.
std::string replaced(std::string word, const std::string& key, const std::string& value) {
  for (std::size_t at = word.find(key); at != std::string::npos;
       at = word.find(key, at + value.size()))
    word.replace(at, key.size(), value);
  return word;
}

// The command's words with the folder, the main and the sources put in.
std::vector<std::string> filled(const std::vector<std::string>& words, const std::string& folder,
                                const Submission& s) {
  std::vector<std::string> out;
  const std::string main = main_rule(s.language.main).main_is_file ? folder + "/" + s.main : s.main;
  for (const std::string& word : words) {
    // Only a word that is exactly {sources} expands, each source becoming an argument of its own;
    // within a longer word it stays as written.
    if (word == "{sources}") {
      for (const std::string& source : s.sources)
        out.push_back((fs::path(folder) / source).string());
      continue;
    }
    // {dir} goes in before {main}, so a main whose name contains the text {dir} keeps it.
    out.push_back(replaced(replaced(word, "{dir}", folder), "{main}", main));
  }
  return out;
}

// Copies the submission's regular files (a file: itself) into folder.
void copy_files(const Submission& s, const std::string& folder) {
  std::error_code error;
  if (fs::is_regular_file(s.path, error)) {
    fs::copy_file(s.path, fs::path(folder) / fs::path(s.path).filename(), error);
  } else {
    // A folder is visited before its contents, so its copy exists by the time its files are copied
    // into it.
    for (fs::recursive_directory_iterator it(s.path, error), end; !error && it != end;
         it.increment(error)) {
      // The link test is needed because is_regular_file and is_directory follow links: a link to a
      // file elsewhere would otherwise be copied as that file's contents.
      if (it->is_symlink() || !(it->is_regular_file() || it->is_directory())) continue;
      const fs::path to = fs::path(folder) / fs::relative(it->path(), s.path);
      if (it->is_directory()) {
        fs::create_directories(to, error);
      } else {
        fs::copy_file(it->path(), to, error);
      }
      // Leaves before the loop's increment, which would clear error on success and hide the failed
      // copy from the throw below.
      if (error) break;
    }
  }
  if (error) throw std::runtime_error("cannot copy '" + s.path + "': " + error.message());
}

}  // namespace

BuildPlan plan_build(const Submission& s, const std::string& parent) {
  std::string name = parent + "/XXXXXX";
  // mkdtemp replaces the six X's in name's own buffer, so name is the real folder only after this
  // call.
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a build folder: " + std::string(std::strerror(errno)));
  BuildPlan plan;
  plan.folder = name;
  copy_files(s, plan.folder);
  if (s.makefile) {
    plan.build = {"make", "--no-print-directory", "-C", plan.folder, kMakeTarget};
    plan.command = {plan.folder + "/" + kMakeTarget};
  } else {
    plan.build = filled(s.language.build, plan.folder, s);
    plan.command = filled(s.language.run, plan.folder, s);
  }
  return plan;
}

Job build_job(const BuildPlan& plan, const BuildLimits& limits) {
  Job job;
  job.argv = plan.build;
  const std::optional<std::string> found = find_command(plan.build[0]);
  job.program = found ? *found : plan.build[0];
  // Looser than the CPU limit, so that a build that waits is not cut short at once: the default 60
  // CPU seconds give 3 * 60 + 2 = 182.
  job.time_limit_seconds = 3 * limits.cpu_seconds + 2;
  job.limits.cpu_seconds = limits.cpu_seconds;
  job.limits.memory_bytes = limits.memory_bytes;
  job.limits.processes = limits.processes;
  job.limits.folder_bytes = limits.folder_bytes;
  // The folder already holds the copy made by plan_build, so the sources count towards
  // folder_bytes.
  job.limits.watched_folder = plan.folder;
  job.sandbox = limits.sandbox;
  job.keep_out = kKeptMessages;
  job.keep_err = kKeptMessages;
  return job;
}

bool build_succeeded(const Outcome& o) {
  // Exit status 0 alone is not enough: a build that was stopped, capped or never executed fails
  // too.
  return o.status == 0 && o.signal == 0 && !o.timed_out && !o.output_capped && o.exec_error == 0 &&
         o.stop == RunStop::none && !o.helper_lost;
}

std::string build_messages(const Outcome& o) {
  // Why it was stopped first, so that the compile error's first lines say it.
  std::string text;
  if (o.exec_error != 0)
    text += "cannot run the build: " + std::string(std::strerror(o.exec_error)) + "\n";
  if (o.timed_out || o.stop == RunStop::cpu_time || o.stop == RunStop::wall_time)
    text += "the build took longer than its time limit\n";
  if (o.stop == RunStop::memory) text += "the build used more memory than its limit\n";
  if (o.stop == RunStop::processes) text += "the build started more processes than its limit\n";
  if (o.stop == RunStop::files)
    text += "the build's folder held more than its limit (the copied sources included)\n";
  // The reasons do not exclude each other: a build stopped at a limit and ended by a signal gets
  // both lines.
  if (o.signal != 0) text += "the build was ended by signal " + std::to_string(o.signal) + "\n";
  text += o.err;
  // Keeps the last line of standard error from running into the first of standard output.
  if (!o.err.empty() && !o.out.empty() && o.err.back() != '\n') text += '\n';
  return text + o.out;
}

// An unterminated last line gets its line feed too: "a\nb" with count 5 gives "a\nb\n". Empty text
// or a count of 0 gives "".
std::string first_lines(const std::string& text, std::size_t count) {
  std::string lines;
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    const std::size_t end = text.find('\n', at);
    lines += text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
    // Without this break, npos + 1 would wrap to 0 and the text would be read again from its
    // start.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace factor::check
