// The progress line, redrawn at most every 100 ms and at the end.
#include "progress.hpp"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace factor::check {

// The line is drawn on file descriptor 2 and nowhere else, so when that is no terminal shown_
// stays false and update and the destructor do nothing.
Progress::Progress(const char* what, std::vector<std::string> names)
    : what_(what), names_(std::move(names)), finished_(names_.size()), shown_(isatty(2) != 0) {}

Progress::~Progress() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void Progress::update(std::size_t done, std::size_t job) {
  if (!shown_) return;
  // Recorded before the 100 ms check, so that oldest_ is right at the next redraw even when this
  // one is skipped.
  finished_[job] = true;
  while (oldest_ < finished_.size() && finished_[oldest_]) ++oldest_;
  const auto now = std::chrono::steady_clock::now();
  // The last run passes without waiting, so the line ends on the full count.
  if (done != names_.size() && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  std::fprintf(stderr, "\r\033[Kfactorcheck: %s %zu/%zu", what_, done, names_.size());
  if (oldest_ < names_.size()) std::fprintf(stderr, ", waiting for %s", names_[oldest_].c_str());
  std::fflush(stderr);
}

}  // namespace factor::check
