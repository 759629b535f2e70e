// The progress line on a terminal: how many runs of all have finished, and
// the case of the oldest run still going, the one the check waits for.
// Shown on standard error only when it is a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace factor::check {

class Progress {
 public:
  // what: the kind of runs ("runs"); names: the case of each run.
  Progress(const char* what, std::vector<std::string> names);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress();
  // Called when run job has finished, done runs in all.
  void update(std::size_t done, std::size_t job);

 private:
  const char* what_;
  std::vector<std::string> names_;
  std::vector<bool> finished_;
  std::size_t oldest_ = 0;  // every run before it has finished
  bool shown_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace factor::check
