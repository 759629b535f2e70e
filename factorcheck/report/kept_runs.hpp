// Every run kept on disk for a complaint (--keep-runs DIR): per solution a
// folder NN-ID (ID its id, as the other reports name it), in it per case
// NNNN-CASE.out and .err (the run's whole standard output and error as far
// as the output limit let it write) and NNNN-CASE.meta (its verdict, CPU
// time, peak memory, how it ended and the limits it ran under, one
// "key: value" a line). The folder's total size is bounded: the run that
// would pass the bound is not kept, nor any after it, and DIR/STOPPED says
// where keeping stopped.
#pragma once

#include <cstddef>
#include <string>

#include "grading.hpp"

namespace factor::check {

inline constexpr const char* kKeptRunsStopName = "STOPPED";

// What keeping the runs came to.
struct KeptRuns {
  std::size_t runs = 0;   // runs kept
  std::size_t bytes = 0;  // bytes written
  std::string stopped;    // where the bound stopped keeping; empty when every run was kept
};

// Throws std::runtime_error unless dir is a new or empty folder (made here).
void prepare_kept_runs(const std::string& dir);

// Writes every run of grading into dir, at most limit_bytes in all.
// Throws std::runtime_error when a file cannot be written.
KeptRuns keep_runs(const Grading& grading, const std::string& dir, std::size_t limit_bytes);

// The folder name of solution number (from 1) of total: its number, then
// name (its id) with every byte but letters, digits, '.', '_' and '-' made '_',
// cut at 48 bytes.
std::string kept_solution_folder(std::size_t number, std::size_t total, const std::string& name);

}  // namespace factor::check
