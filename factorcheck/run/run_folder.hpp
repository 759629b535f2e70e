// A run's folder on disk: its name, the bytes its files hold, and its
// removal at any depth. Both walk the tree by file descriptors, never by
// whole paths (which fail past PATH_MAX), and follow no symbolic link.
#pragma once

#include <cstddef>
#include <string>

namespace factor::check {

// The name of a new folder for a run, under TMPDIR or /tmp: this process's
// id, a count and a random part. The helper makes it (in parallel with the
// other runs, since on some systems a folder in /tmp takes tens of
// milliseconds to make and remove) and removes it.
std::string run_folder_name();

// The folder for temporary files: TMPDIR, or /tmp where it is not set.
std::string temporary_root();

// Makes a fresh folder TMP/PREFIX-PID-XXXXXX of this process (PID its id),
// for files that must not outlive it. Throws std::runtime_error.
std::string make_process_folder(const std::string& prefix);

// Removes every TMP/PREFIX-PID-* folder whose process is gone: what a
// process ended by SIGKILL, or by a signal outside the pool's runs, left.
void remove_stale_folders(const std::string& prefix);

// The bytes that the regular files below path hold on disk (their allocated
// blocks), counted until the sum passes stop_after (then some sum above it).
// A tree that changes while it is walked is counted as far as the walk got.
std::size_t folder_bytes(const std::string& path, std::size_t stop_after);

// Removes path and everything below it, whatever the modes that a run gave
// its folders and however deep they nest. Returns whether it is gone.
bool remove_tree(const std::string& path);

}  // namespace factor::check
