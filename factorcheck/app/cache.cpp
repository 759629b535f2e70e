// The grading folder: plain text files for the settings and the limits, a
// test set for the cases, and per solution its outcomes in a small record
// format (a line of figures, then the kept bytes of both streams).
#include "cache.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "command.hpp"
#include "test_set.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

// Both heads end in a line feed, while getline strips it, so the readers add "\n" back before
// comparing. A settings file with another head is refused by open_cache; a result with another
// head is only passed over by load_result, and its solution runs again.
constexpr const char* kSettingsHead = "factorcheck grading folder 1\n";
constexpr const char* kResultHead = "factorcheck result 2\n";

// A file that cannot be opened gives an empty string and no error; the readers below then find a
// head or a figure missing.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_all(const fs::path& path, const std::string& text) {
  // Written beside and renamed, so that a call cut short leaves no half file.
  const fs::path part = path.string() + ".part";
  {
    // The inner block closes the stream before the rename, so the complete file is on disk under
    // its temporary name first.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    // The flush brings a write error, such as a full disk, to light here, while the old file is
    // still in place.
    if (!(out << text).flush()) throw std::runtime_error("cannot write '" + part.string() + "'");
  }
  fs::rename(part, path);
}

// FNV-1a over 64 bits, continued from hash.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325u) {
  for (const char c : bytes) {
    // Without the cast, a signed char above 127 would be sign-extended and change the upper 56
    // bits too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

// Always 16 digits, padded with zeros, plus the closing null: 255 gives 00000000000000ff.
std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// 17 significant digits bring back the same double when read, so a kept grading judges by the very
// limits of the first: 0.1 is written as 0.10000000000000001.
std::string exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Every regular file below dir (a folder of sources), in name order.
void add_files_below(const std::string& dir, std::vector<std::string>& files) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) found.push_back(it->path().string());
  }
  // The order of a directory walk is unspecified; sorting keeps the key of an unchanged folder the
  // same between calls.
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
}

std::string settings_text(const std::string& settings) { return kSettingsHead + settings + "\n"; }

}  // namespace

GradingCache open_cache(const std::string& dir, const std::string& settings,
                        std::optional<unsigned> seed, const std::string& self) {
  // The table of languages stays empty here; take_kept_results sets it before the first
  // result_key, which hashes it.
  GradingCache cache{dir, hex(fnv1a(read_all(self))), false, 0, {}};
  std::error_code error;
  fs::create_directories(fs::path(dir) / "results", error);
  if (error) throw std::runtime_error("--cache: cannot make '" + dir + "': " + error.message());
  const fs::path path = fs::path(dir) / "settings";
  if (!fs::exists(path)) {
    // A folder without settings is taken as new only while it has no results and no cases, so that
    // results of unknown options are not mixed in.
    if (!fs::is_empty(fs::path(dir) / "results") || fs::exists(fs::path(dir) / "cases"))
      throw std::runtime_error("--cache: '" + dir + "' holds no grading folder's settings");
    // Written without a seed line: has_cases stays false, and the caller makes the cases and hands
    // them to save_cached_cases.
    write_all(path, settings_text(settings));
    return cache;
  }
  std::istringstream kept(read_all(path));
  std::string head, options, seed_line;
  std::getline(kept, head);
  std::getline(kept, options);
  std::getline(kept, seed_line);
  if (head + "\n" + options + "\n" != settings_text(settings)) {
    throw std::runtime_error("--cache: '" + dir + "' was made for other options (" +
                             (options.empty() ? std::string("none") : options) +
                             "); grade with those or give another folder");
  }
  if (seed_line.rfind("seed ", 0) != 0) return cache;  // made, cut short before its cases
  cache.has_cases = true;
  cache.seed = static_cast<unsigned>(std::strtoul(seed_line.c_str() + 5, nullptr, 10));
  // With no seed asked for, the folder's own is taken.
  if (seed && *seed != cache.seed) {
    throw std::runtime_error("--cache: '" + dir + "' holds the cases of seed " +
                             std::to_string(cache.seed) + ", not " + std::to_string(*seed));
  }
  return cache;
}

void save_cached_cases(GradingCache& cache, const Grading& grading) {
  const fs::path dir(cache.dir);
  std::vector<double> limits;
  std::string timings = grading.calibration + "\n";
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    const CaseTiming& t = grading.timings[i];
    limits.push_back(t.cpu_limit);
    timings += exact(t.straightforward_seconds) + "\t" + exact(t.cpu_limit) + "\t" +
               exact(t.wall_limit) + "\t" + exact(grading.expected[i].cpu_seconds) + "\t" +
               std::to_string(grading.expected[i].max_rss_kb) + "\n";
  }
  fs::remove_all(dir / "cases");  // what a call cut short before the seed was noted left
  write_test_set({grading.settings.target, grading.base_seed, grading.cases, grading.expected,
                  limits, grading.accepted},
                 (dir / "cases").string(), false);
  write_all(dir / "timings.tsv", timings);
  std::string settings = read_all(dir / "settings");
  write_all(dir / "settings", settings + "seed " + std::to_string(grading.base_seed) + "\n");
  cache.has_cases = true;
  cache.seed = grading.base_seed;
}

void load_cached_cases(const GradingCache& cache, Grading& grading) {
  const fs::path dir(cache.dir);
  TestSet set = read_test_set((dir / "cases").string());
  grading.base_seed = set.base_seed;
  grading.cases = std::move(set.cases);
  grading.expected = std::move(set.expected);
  std::istringstream timings(read_all(dir / "timings.tsv"));
  std::getline(timings, grading.calibration);
  grading.timings.clear();
  for (Outcome& reference : grading.expected) {
    CaseTiming t;
    if (!(timings >> t.straightforward_seconds >> t.cpu_limit >> t.wall_limit >>
          reference.cpu_seconds >> reference.max_rss_kb)) {
      throw std::runtime_error("--cache: '" + cache.dir + "/timings.tsv' is cut short");
    }
    grading.timings.push_back(t);
  }
  find_accepted_answers(grading);
}

std::string result_key(const GradingCache& cache, const Solution& solution) {
  std::uint64_t hash = fnv1a(cache.build + "\n" + cache.languages + "\n");
  // The null byte ends each word, so that "ab" "c" and "a" "bc" give different keys.
  for (const std::string& word : solution.command) hash = fnv1a(word + '\0', hash);
  std::vector<std::string> files;
  if (const std::optional<std::string> found = find_command(solution.command[0])) files = {*found};
  for (const std::string& word : solution.command) {
    std::error_code error;
    // The first word is looked up by find_command above, so it is not added again as a file; as a
    // folder it is still walked.
    if (&word != &solution.command[0] && fs::is_regular_file(word, error)) files.push_back(word);
    if (fs::is_directory(word, error)) add_files_below(word, files);
  }
  // Path and contents both count: a renamed file changes the key as an edited one does.
  for (const std::string& file : files) hash = fnv1a(file + '\0' + read_all(file) + '\0', hash);
  return hex(hash);
}

void save_result(const GradingCache& cache, const std::string& key,
                 const std::vector<Outcome>& outcomes) {
  std::string text = kResultHead + std::to_string(outcomes.size()) + "\n";
  for (const Outcome& o : outcomes) {
    // The two stream sizes close the line, so the streams can hold any bytes without escaping: an
    // output of "42\n" with no errors ends the line in "3 0".
    text += std::to_string(o.status) + " " + std::to_string(o.signal) + " " +
            std::to_string(o.timed_out) + " " + std::to_string(o.output_capped) + " " +
            std::to_string(o.exec_error) + " " + exact(o.cpu_seconds) + " " +
            exact(o.wall_seconds) + " " + std::to_string(o.max_rss_kb) + " " +
            std::to_string(static_cast<int>(o.stop)) + " " + std::to_string(o.helper_lost) + " " +
            std::to_string(o.out_dropped) + " " + std::to_string(o.err_dropped) + " " +
            std::to_string(o.out.size()) + " " + std::to_string(o.err.size()) + "\n" + o.out +
            o.err;
  }
  write_all(fs::path(cache.dir) / "results" / key, text);
}

// Any mismatch or short read gives nothing, so the solution runs again and save_result replaces
// the record.
std::optional<std::vector<Outcome>> load_result(const GradingCache& cache, const std::string& key,
                                                std::size_t cases) {
  const fs::path path = fs::path(cache.dir) / "results" / key;
  if (!fs::exists(path)) return std::nullopt;
  std::istringstream in(read_all(path));
  std::string head;
  std::size_t count = 0;
  // A record for another number of cases cannot be matched to these by position.
  if (!std::getline(in, head) || head + "\n" != kResultHead || !(in >> count) || count != cases)
    return std::nullopt;
  std::vector<Outcome> outcomes(cases);
  for (Outcome& o : outcomes) {
    int timed_out = 0, capped = 0, stop = 0, lost = 0;
    std::size_t out_size = 0, err_size = 0;
    if (!(in >> o.status >> o.signal >> timed_out >> capped >> o.exec_error >> o.cpu_seconds >>
          o.wall_seconds >> o.max_rss_kb >> stop >> lost >> o.out_dropped >> o.err_dropped >>
          out_size >> err_size))
      return std::nullopt;
    in.get();  // the line feed before the streams
    o.out.resize(out_size);
    o.err.resize(err_size);
    // Reading exactly the noted bytes leaves the stream at the next record's first figure, which
    // follows with no separator.
    if (!in.read(o.out.data(), static_cast<std::streamsize>(out_size)) ||
        !in.read(o.err.data(), static_cast<std::streamsize>(err_size)))
      return std::nullopt;
    o.timed_out = timed_out != 0;
    o.output_capped = capped != 0;
    o.stop = static_cast<RunStop>(stop);
    o.helper_lost = lost != 0;
  }
  return outcomes;
}

}  // namespace factor::check
