// The folder of the format before, read as its writer wrote it: line by
// line, each figure parsed in full, a short file an error.
#include "folder_import.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

#include "sqlite_db.hpp"
#include "test_set.hpp"

namespace factor::check {
namespace {

// Reads a grading folder made of text files into an ImportedFolder, which GradingCache copies into
// its database. The result is nothing when the settings file is missing or has another head line,
// the settings alone when no seed line follows them, and otherwise the whole grading: cases and
// answers from read_test_set, limits from timings.tsv.
constexpr const char* kSettingsHead = "factorcheck grading folder 1";

std::optional<std::string> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<ImportedFolder> read_folder_of_format_1(const std::string& dir) {
  const std::optional<std::string> settings = read_all(dir + "/settings");
  if (!settings) return std::nullopt;
  std::istringstream lines(*settings);
  std::string head, options, seed_line;
  std::getline(lines, head);
  std::getline(lines, options);
  std::getline(lines, seed_line);
  if (head != kSettingsHead) return std::nullopt;
  ImportedFolder folder{options, std::nullopt};
  if (seed_line.rfind("seed ", 0) != 0) return folder;  // made, cut short before its cases
  const auto cut_short = [&](const std::string& what) {
    return CacheError("cannot import '" + dir + "': " + what);
  };
  Grading g;
  try {
    TestSet set = read_test_set(dir + "/cases");
    g.base_seed = set.base_seed;
    g.cases = std::move(set.cases);
    g.expected = std::move(set.expected);
  } catch (const std::runtime_error& e) {
    throw cut_short(e.what());
  }
  // A missing timings.tsv reads as empty text, so the first case's figures fail to parse and the
  // folder is refused.
  std::istringstream timings(read_all(dir + "/timings.tsv").value_or(""));
  std::getline(timings, g.calibration);
  // One row per answer, in case order. The reference's CPU time and memory go into its Outcome,
  // the other three figures into the CaseTiming.
  for (Outcome& reference : g.expected) {
    CaseTiming t;
    if (!(timings >> t.straightforward_seconds >> t.cpu_limit >> t.wall_limit >>
          reference.cpu_seconds >> reference.max_rss_kb))
      throw cut_short("timings.tsv is cut short");
    g.timings.push_back(t);
  }
  folder.grading = std::move(g);
  return folder;
}

}  // namespace factor::check
