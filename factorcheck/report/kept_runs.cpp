// Keeping the runs of a grading on disk: the folders and the streams'
// copies set up before the runs, the meta files after, under the bound on
// the total size that the pool's copy budget holds.
#include "kept_runs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "number_text.hpp"
#include "run_folder.hpp"
#include "stream_copy.hpp"
#include "test_set.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameBytes = 48;

// Room for a meta file beside the id and the case name it holds: its keys
// and figures take less.
constexpr std::size_t kMetaRoom = 1024;

[[noreturn]] void fail_to_write(const std::string& path, int error) {
  throw std::runtime_error("--keep-runs: cannot write '" + path + "': " + std::strerror(error));
}

// Makes the file name in folder (new, never through a link) holding text;
// shown is its path for the message. Throws std::runtime_error.
void write_new(int folder, const std::string& shown, const std::string& name,
               const std::string& text) {
  const std::string path = shown + "/" + name;
  const int fd =
      openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) fail_to_write(path, errno);
  std::size_t done = 0;
  // Invariant: text[0, done) is in the file.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      close(fd);
      fail_to_write(path, error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) fail_to_write(path, errno);
}

// A solution's folder, open while its files are written (never through a
// link: a run that put one in its place is refused), so that a check holds
// no descriptor per solution.
class OpenFolder {
 public:
  OpenFolder(int dir_fd, const std::string& shown, const std::string& name)
      : fd_(open_subfolder(dir_fd, name)) {
    if (fd_ < 0) fail_to_write(shown + "/" + name, errno);
  }
  ~OpenFolder() { close(fd_); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The mark file in the folder dir_fd, or "" when there is none (a link in
// its place is not followed).
std::string read_mark(int dir_fd) {
  const int fd = openat(dir_fd, kKeptRunsMarkName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  char text[256];
  const ssize_t got = read(fd, text, sizeof text);
  close(fd);
  return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : "";
}

// Removes the streams' files of stem in folder, where they are.
void remove_streams(int folder, const std::string& stem) {
  for (const char* end : {".out", ".err"}) unlinkat(folder, (stem + end).c_str(), 0);
}

// The meta file of case i of run: one "key: value" a line.
std::string meta_of(const Grading& grading, const SolutionRun& run, std::size_t i) {
  const Outcome& o = run.outcomes[i];
  const CaseTiming& t = grading.timings[i];
  const bool exited = !o.timed_out && o.signal == 0 && o.stop == RunStop::none && !o.helper_lost;
  std::string text = "solution: " + run.solution.id + "\n";
  text += "case: " + grading.cases[i].name + "\n";
  text += "verdict: " + verdict_id(run.verdicts[i]) + "\n";
  text += "cpu_seconds: " + number_text(o.cpu_seconds) + "\n";
  text += "wall_seconds: " + number_text(o.wall_seconds) + "\n";
  text += "peak_memory_kib: " + std::to_string(o.max_rss_kb) + "\n";
  text += "status: " + (exited ? std::to_string(o.status) : std::string("none")) + "\n";
  text += "signal: " + (o.signal != 0 ? std::to_string(o.signal) : std::string("none")) + "\n";
  text += std::string("stopped: ") + stopped_name(o) + "\n";
  text += "stdout_bytes: " + std::to_string(o.out.size() + o.out_dropped) + "\n";
  text += "stderr_bytes: " + std::to_string(o.err.size() + o.err_dropped) + "\n";
  text += "stdout_kept_bytes: " + std::to_string(o.copied ? o.out_copied : o.out.size()) + "\n";
  text += "stderr_kept_bytes: " + std::to_string(o.copied ? o.err_copied : o.err.size()) + "\n";
  text += "cpu_limit_seconds: " + number_text(t.cpu_limit) + "\n";
  text += "wall_limit_seconds: " + number_text(t.wall_limit) + "\n";
  text += "memory_limit_mib: " + std::to_string(grading.settings.memory_mib) + "\n";
  text += "process_limit: " + std::to_string(grading.settings.processes) + "\n";
  text += "output_limit_bytes: " + std::to_string(grading.settings.output_cap) + "\n";
  return text;
}

}  // namespace

std::string kept_solution_folder(std::size_t number, std::size_t total, const std::string& name) {
  std::string folder = std::to_string(number);
  folder.insert(0, std::to_string(total).size() - folder.size(), '0');
  folder += '-';
  for (std::size_t i = 0; i < name.size() && i < kNameBytes; ++i) {
    const char c = name[i];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    folder += plain ? c : '_';
  }
  return folder;
}

KeptRuns::KeptRuns(const std::string& dir, std::size_t limit_bytes, const std::string& mark)
    : dir_(dir) {
  budget_.limit = limit_bytes;
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) throw std::runtime_error("--keep-runs: cannot make '" + dir + "': " + error.message());
  dir_fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) fail_to_write(dir, errno);
  updating_ = !fs::is_empty(dir, error) || error;
  if (updating_ && (mark.empty() || read_mark(dir_fd_) != mark + "\n")) {
    close(dir_fd_);
    dir_fd_ = -1;
    throw std::runtime_error("--keep-runs: '" + dir +
                             "' must be a new or empty folder, or hold the kept runs of an "
                             "earlier grading with the same --cache");
  }
  if (updating_) {
    unlinkat(dir_fd_, kKeptRunsStopName, 0);  // written again when the bound stops keeping
  } else if (!mark.empty()) {
    write_new(dir_fd_, dir, kKeptRunsMarkName, mark + "\n");
  }
}

void KeptRuns::make_folders(const std::vector<SolutionRun>& runs) {
  for (std::size_t s = 0; s < runs.size(); ++s) {
    names_.push_back(kept_solution_folder(s + 1, runs.size(), runs[s].solution.id));
    const char* name = names_.back().c_str();
    struct stat st {};
    const bool there = fstatat(dir_fd_, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && runs[s].kept && S_ISDIR(st.st_mode)) {
      left_.push_back(true);  // the runs an earlier grading kept of the same result
      continue;
    }
    left_.push_back(false);
    if (there && !(S_ISDIR(st.st_mode) ? remove_tree(dir_ + "/" + names_.back())
                                       : unlinkat(dir_fd_, name, 0) == 0))
      fail_to_write(dir_ + "/" + names_.back(), errno);
    if (mkdirat(dir_fd_, name, 0755) != 0) fail_to_write(dir_ + "/" + names_.back(), errno);
  }
  // What stays from before counts against the bound.
  if (updating_) budget_.used = folder_bytes(dir_, budget_.limit + 1);
}

KeptRuns::~KeptRuns() {
  if (dir_fd_ >= 0) close(dir_fd_);
}

void KeptRuns::attach(Job& job, const Grading& grading, std::size_t solution, std::size_t index) {
  const std::string stem = case_stem(index + 1, grading.cases.size(), grading.cases[index].name);
  job.out_copy = {dir_fd_, stem + ".out", names_[solution]};
  job.err_copy = {dir_fd_, stem + ".err", names_[solution]};
  job.copy_cap = grading.settings.output_cap;
  job.copy_extra =
      kMetaRoom + grading.runs[solution].solution.id.size() + grading.cases[index].name.size();
  job.copy_budget = &budget_;
}

void KeptRuns::keep_case(const Grading& grading, std::size_t s, int folder, std::size_t i,
                         KeptSummary& kept) {
  const SolutionRun& run = grading.runs[s];
  const Outcome& o = run.outcomes[i];
  const std::string stem = case_stem(i + 1, grading.cases.size(), grading.cases[i].name);
  const std::string shown = dir_ + "/" + names_[s];
  const std::string meta = meta_of(grading, run, i);
  std::size_t bytes = o.out_copied + o.err_copied + meta.size();
  if (run.verdicts[i].kind == FailureKind::not_run && !run.verdicts[i].passed) {
    // Past --max-failures: not kept, even when a round had run it.
    remove_streams(folder, stem);
    return;
  }
  if (run.kept) {  // from --cache: its streams as far as they were kept
    bytes = o.out.size() + o.err.size() + meta.size();
    if (reserve(budget_, bytes) != Reservation::granted) {
      if (kept.stopped.empty()) kept.stopped = run.solution.id + ", case " + grading.cases[i].name;
      return;
    }
    settle(budget_, bytes, bytes);
    write_new(folder, shown, stem + ".out", o.out);
    write_new(folder, shown, stem + ".err", o.err);
  } else if (!o.copied) {  // not run, or past the bound
    if (o.copy_refused && kept.stopped.empty())
      kept.stopped = run.solution.id + ", case " + grading.cases[i].name;
    return;
  } else if (o.copy_error != 0) {
    fail_to_write(shown + "/" + stem + ".out or .err", o.copy_error);
  }
  write_new(folder, shown, stem + ".meta", meta);
  kept.bytes += bytes;
  ++kept.runs;
}

KeptSummary KeptRuns::finish(const Grading& grading) {
  KeptSummary kept;
  for (std::size_t s = 0; s < grading.runs.size(); ++s) {
    if (left_[s]) continue;
    const SolutionRun& run = grading.runs[s];
    const OpenFolder folder(dir_fd_, dir_, names_[s]);
    if (!run.cannot_run.empty()) {
      // What its runs' copies made before it was found not to run goes.
      for (std::size_t i = 0; i < grading.cases.size(); ++i)
        remove_streams(folder.fd(), case_stem(i + 1, grading.cases.size(), grading.cases[i].name));
      write_new(folder.fd(), dir_ + "/" + names_[s], "cannot_run", run.cannot_run + "\n");
      continue;
    }
    for (std::size_t i = 0; i < run.outcomes.size(); ++i)
      keep_case(grading, s, folder.fd(), i, kept);
  }
  if (!kept.stopped.empty()) {
    write_new(dir_fd_, dir_, kKeptRunsStopName,
              "keeping stopped at " + kept.stopped + ": its run and the files before it would " +
                  "have passed the bound of " + std::to_string(budget_.limit) +
                  " bytes (--keep-runs-limit); no run after it is kept\n");
  }
  return kept;
}

}  // namespace factor::check
