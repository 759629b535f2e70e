// Copies of a run's standard output and error to files, written as the pool
// reads the streams, under a cap on the two files together and a budget that
// many runs share. The budget reserves a run's cap (and the bytes its caller
// will write beside them) before the run starts and settles to what was
// written when it ends, so that the files never pass the budget's limit and
// whether a run is copied depends only on the runs started before it, not on
// timing.
#pragma once

#include <cstddef>
#include <string>

namespace factor::check {

// What many runs' copies may take together.
struct CopyBudget {
  std::size_t limit = 0;
  std::size_t used = 0;      // by runs that have ended: their files and extras
  std::size_t reserved = 0;  // by runs going on: their caps and extras
  bool stopped = false;      // a run did not fit: no later run is copied
};

// Where one stream is copied: a new file name (one component, no '/') in an
// open folder, or in a folder of it (subfolder, one component) that is
// opened only while the file is made, so that a caller with many folders
// holds one descriptor, not one per folder. The file is made new (O_EXCL,
// O_NOFOLLOW) and the subfolder opened with O_NOFOLLOW | O_DIRECTORY: a
// name that is already there, or a link in either place, is a failure,
// never followed.
struct StreamCopy {
  int folder = -1;
  std::string name;       // empty: not copied
  std::string subfolder;  // empty: the file goes in folder itself
};

enum class Reservation { granted, wait, refused };

// Reserves bytes of budget for a run about to start: granted when they fit
// beside what is used and reserved; wait while other runs hold reservations
// (once they settle it may fit); refused when it cannot fit at all, which
// stops the budget for good.
Reservation reserve(CopyBudget& budget, std::size_t bytes);

// A run that reserved `reserved` has ended having written `written`
// (at most reserved).
void settle(CopyBudget& budget, std::size_t reserved, std::size_t written);

// One open copy of a stream as the pool writes it.
struct CopyFile {
  int fd = -1;
  std::size_t written = 0;
  int error = 0;  // errno of the failure to make or write it, or 0
};

// The folder name (one component) in folder, opened for reading names and
// making files (closed on exec), never through a link; -1 with errno set.
int open_subfolder(int folder, const std::string& name);

// Makes the file of copy (closed on exec); false with file.error set when
// it cannot be made.
bool open_copy(const StreamCopy& copy, CopyFile& file);

// Writes what of data fits under room (the bytes the run's copies may still
// take, lowered by what is written); a failure closes the file and sets
// file.error, and nothing more is written to it.
void write_copy(CopyFile& file, const char* data, std::size_t size, std::size_t& room);

void close_copy(CopyFile& file);

}  // namespace factor::check
