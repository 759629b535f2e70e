// Writing the runs of a grading to disk, under a bound on the total size.
#include "kept_runs.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "test_set.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameBytes = 48;

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!(file << text).flush())
    throw std::runtime_error("cannot write '" + path.string() + "': " + std::strerror(errno));
}

std::string figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

const char* stop_id(const Outcome& o) {
  switch (o.stop) {
    case RunStop::none:
      break;
    case RunStop::wall_time:
      return "wall_time";
    case RunStop::cpu_time:
      return "cpu_time";
    case RunStop::memory:
      return "memory";
    case RunStop::processes:
      return "processes";
    case RunStop::files:
      return "files";
    case RunStop::stopped:
      return "stopped";
  }
  if (o.timed_out) return "wall_time";
  if (o.output_capped) return "output";
  return "none";
}

// The meta file of case i of run: one "key: value" a line.
std::string meta_of(const Grading& g, const SolutionRun& run, std::size_t i) {
  const Outcome& o = run.outcomes[i];
  const CaseTiming& t = g.timings[i];
  const bool exited = !o.timed_out && o.signal == 0 && o.stop == RunStop::none && !o.helper_lost;
  std::string text = "solution: " + run.solution.id + "\n";
  text += "case: " + g.cases[i].name + "\n";
  text += "verdict: " + verdict_id(run.verdicts[i]) + "\n";
  text += "cpu_seconds: " + figure(o.cpu_seconds) + "\n";
  text += "peak_memory_kib: " + std::to_string(o.max_rss_kb) + "\n";
  text += "status: " + (exited ? std::to_string(o.status) : std::string("none")) + "\n";
  text += "signal: " + (o.signal != 0 ? std::to_string(o.signal) : std::string("none")) + "\n";
  text += std::string("stopped: ") + stop_id(o) + "\n";
  text += "stdout_bytes: " + std::to_string(o.out.size() + o.out_dropped) + "\n";
  text += "stderr_bytes: " + std::to_string(o.err.size() + o.err_dropped) + "\n";
  text += "stdout_kept_bytes: " + std::to_string(o.out.size()) + "\n";
  text += "stderr_kept_bytes: " + std::to_string(o.err.size()) + "\n";
  text += "cpu_limit_seconds: " + figure(t.cpu_limit) + "\n";
  text += "wall_limit_seconds: " + figure(t.wall_limit) + "\n";
  text += "memory_limit_mib: " + std::to_string(g.settings.memory_mib) + "\n";
  text += "process_limit: " + std::to_string(g.settings.processes) + "\n";
  text += "output_limit_bytes: " + std::to_string(g.settings.output_cap) + "\n";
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

void prepare_kept_runs(const std::string& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) throw std::runtime_error("--keep-runs: cannot make '" + dir + "': " + error.message());
  if (!fs::is_empty(dir, error) || error)
    throw std::runtime_error("--keep-runs: '" + dir + "' must be a new or empty folder");
}

KeptRuns keep_runs(const Grading& g, const std::string& dir, std::size_t limit_bytes) {
  KeptRuns kept;
  for (std::size_t s = 0; s < g.runs.size() && kept.stopped.empty(); ++s) {
    const SolutionRun& run = g.runs[s];
    const fs::path folder =
        fs::path(dir) / kept_solution_folder(s + 1, g.runs.size(), run.solution.id);
    fs::create_directory(folder);
    if (!run.cannot_run.empty()) {
      write_file(folder / "cannot_run", run.cannot_run + "\n");
      continue;
    }
    for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
      // Invariant: kept.bytes, the bytes written so far, is at most limit_bytes.
      if (run.verdicts[i].kind == FailureKind::not_run && !run.verdicts[i].passed) continue;
      const std::string stem = case_stem(i + 1, g.cases.size(), g.cases[i].name);
      const std::string meta = meta_of(g, run, i);
      const std::size_t size =
          run.outcomes[i].out.size() + run.outcomes[i].err.size() + meta.size();
      if (size > limit_bytes - kept.bytes) {
        kept.stopped = run.solution.id + ", case " + g.cases[i].name;
        break;
      }
      write_file(folder / (stem + ".out"), run.outcomes[i].out);
      write_file(folder / (stem + ".err"), run.outcomes[i].err);
      write_file(folder / (stem + ".meta"), meta);
      kept.bytes += size;
      ++kept.runs;
    }
  }
  if (!kept.stopped.empty()) {
    write_file(fs::path(dir) / kKeptRunsStopName,
               "keeping stopped at " + kept.stopped + ": it would have passed the bound of " +
                   std::to_string(limit_bytes) + " bytes (--keep-runs-limit)\n");
  }
  return kept;
}

}  // namespace factor::check
