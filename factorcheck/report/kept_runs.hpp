// Every run kept on disk for a complaint (--keep-runs DIR): per solution a
// folder NN-ID (ID its id, as the other reports name it), in it per case
// NNNN-CASE.out and .err (the run's whole standard output and error as far
// as the output limit let it write, streamed there by the pool as the run
// writes them) and NNNN-CASE.meta (its verdict, CPU and wall time, peak
// memory, how it ended and the limits it ran under, one "key: value" a
// line), written once the runs are judged.
//
// With --cache, DIR is marked with the cache's identity, and a later
// grading with the same cache brings it up to date: the runs of solutions
// run again replaced, those of kept results left (make_folders).
//
// The folder's total size is bounded by the pool's copy budget
// (stream_copy.hpp): each run reserves its output limit and its meta file
// before it starts, so the files never pass the bound; the first run that
// cannot fit beside the runs started before it is not kept, nor any after
// it, and DIR/STOPPED says where keeping stopped. Every file is made new
// in a solution's folder opened from DIR's one descriptor only while the
// file is made (a descriptor per running run, not per solution, so that a
// class of any size fits the descriptor limit), never through a link
// whatever a run puts in DIR meanwhile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "grading.hpp"
#include "process_pool.hpp"

namespace factor::check {

inline constexpr const char* kKeptRunsStopName = "STOPPED";
// The file that marks DIR as the kept runs of gradings with one cache: the
// cache's identity.
inline constexpr const char* kKeptRunsMarkName = ".factorcheck-cache";

// What keeping the runs came to.
struct KeptSummary {
  std::size_t runs = 0;   // runs kept
  std::size_t bytes = 0;  // bytes written
  std::string stopped;    // where the bound stopped keeping; empty when every run was kept
};

class KeptRuns {
 public:
  // Makes dir, which must be new or empty, or hold the kept runs of an
  // earlier grading with the cache whose identity is mark (its mark file
  // says so; mark "" without a cache). A new folder gets mark's file.
  // Throws std::runtime_error.
  KeptRuns(const std::string& dir, std::size_t limit_bytes, const std::string& mark);

  // In dir a folder for each of runs (the solutions, their ids set, their
  // kept results from the cache taken). In a folder of an earlier grading,
  // a kept result's folder is left as it is; every other solution's folder
  // is made anew (what was there removed, never followed through a link);
  // folders of solutions not in runs are left, and count against the bound.
  void make_folders(const std::vector<SolutionRun>& runs);
  ~KeptRuns();
  KeptRuns(const KeptRuns&) = delete;
  KeptRuns& operator=(const KeptRuns&) = delete;

  // Sets in job (the run of solution number `solution`, from 0, on case
  // `index` of g) its copies, capped at the output limit, and the room of
  // its meta file.
  void attach(Job& job, const Grading& grading, std::size_t solution, std::size_t index);

  // Once the runs are judged: the meta file of every run copied, the
  // streams of the solutions whose results came from --cache (as far as
  // they were kept), the reason of those that could not run, and STOPPED
  // where the bound stopped keeping. Throws std::runtime_error when a file
  // could not be made or written.
  KeptSummary finish(const Grading& grading);

 private:
  // The meta file of case i of solution s in its open folder, and its
  // streams when they came from --cache; or where keeping stopped, in kept.
  void keep_case(const Grading& grading, std::size_t s, int folder, std::size_t i,
                 KeptSummary& kept);

  std::string dir_;
  int dir_fd_ = -1;
  std::vector<std::string> names_;  // per solution, its folder's name in dir_
  std::vector<bool> left_;          // per solution, its folder left from an earlier grading
  bool updating_ = false;           // dir_ holds an earlier grading's kept runs
  CopyBudget budget_;
};

// The folder name of solution number (from 1) of total: its number, then
// name (its id) with every byte but letters, digits, '.', '_' and '-' made '_',
// cut at 48 bytes.
std::string kept_solution_folder(std::size_t number, std::size_t total, const std::string& name);

}  // namespace factor::check
