// A test set on disk: every case as NNNN-NAME.in with the reference's
// .out, .err and .status, and a manifest, manifest.tsv, that lists each
// case's file stem, kind, seed, open point, time limit and description, so
// that a grading system can import the set and factorcheck --cases can check
// a solution against it on another machine.
//
// manifest.tsv: a first line "# factorcheck test set: program P, seed S,
// N cases", then a header row and one row per case, in order, fields
// separated by tabs:
//   stem  kind  seed  open_points  accepted  time_limit_seconds  description
// open_points: the names of the open points the case touches, joined by
// commas, or "-". accepted: "-" when only the reference's answer passes,
// else STEM.accepted, a file of the other answers the assignment allows,
// one per line, fields separated by tabs:
//   line  N  POINT  TEXT     line N (from 1) of .out may be TEXT instead
//   invalid_input_after  N  POINT
//                            the first N lines of .out, then the message of
//                            invalid input on standard error and status 100
#pragma once

#include <string>
#include <vector>

#include "check_cases.hpp"
#include "open_points.hpp"
#include "outcome.hpp"

namespace factor::check {

inline constexpr const char* kManifestName = "manifest.tsv";

// Case numbers have this many digits, more only in a set of 10,000 cases or
// more, so that a set's files sort in the order of its cases.
inline constexpr std::size_t kCaseNumberWidth = 4;

struct TestSet {
  Target target = Target::wordfactor;
  unsigned base_seed = 0;
  std::vector<CheckCase> cases;
  std::vector<Outcome> expected;          // out, err and status of the reference, per case
  std::vector<double> time_limits;        // seconds, per case
  std::vector<AcceptedAnswers> accepted;  // per case; written, not read (found again)
};

// The file stem of case number (1-based) in a set of total cases.
std::string case_stem(std::size_t number, std::size_t total, const std::string& name);

// Writes set into dir, which must be new or empty; with replace, a folder
// that holds a test set written before (its manifest and the files of its
// cases, nothing else) has that set replaced. Throws std::runtime_error
// with the reason when nothing or not all could be written.
void write_test_set(const TestSet& set, const std::string& dir, bool replace);

// The set in dir, as write_test_set wrote it. Throws std::runtime_error with
// the reason when the manifest or a case's file is missing or malformed.
TestSet read_test_set(const std::string& dir);

}  // namespace factor::check
