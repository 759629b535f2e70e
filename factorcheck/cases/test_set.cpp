// Writing and reading a test set. The manifest is written last, so that a
// set cut short by an error has none and is never taken for whole.
#include "test_set.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include "number_text.hpp"

namespace factor::check {
namespace {

namespace fs = std::filesystem;

const char* const kColumns =
    "stem\tkind\tseed\topen_points\taccepted\ttime_limit_seconds\tdescription";
// Every extension that a case's files may have. prepare_folder tells a set's own files by this
// list, so a new kind of file missing here would make --replace refuse the folder.
const char* const kCaseFiles[] = {".in", ".out", ".err", ".status", ".accepted"};
constexpr std::size_t kFields = 7;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// text between single quotes. (Built by appending: GCC 12 warns falsely
// about "literal" + std::string.)
std::string quoted(const std::string& text) {
  std::string q = "'";
  q += text;
  q += '\'';
  return q;
}

// Binary mode keeps the bytes as they are. A failed open leaves the stream in a failed state, so
// the one test after the flush covers opening and writing alike.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file.flush()) fail("cannot write " + quoted(path.string()) + ": " + std::strerror(errno));
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) fail("cannot read " + quoted(path.string()) + ": " + std::strerror(errno));
  return {std::istreambuf_iterator<char>(file), {}};
}

// A field of the manifest: no tab or line end inside.
std::string field(std::string text) {
  for (char& c : text) {
    // One character for one, so the length stays, but the change is not undone on reading: a tab
    // in a description comes back as a space.
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Splits at every tab and keeps empty fields: "a", two tabs, "b" gives "a", "" and "b". An empty
// line gives one empty field, so a blank row fails the count of fields in read_test_set.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = line.find('\t', at);
    fields.push_back(line.substr(at, end - at));
    if (end == std::string::npos) return fields;
    at = end + 1;
  }
}

// True only when the whole text is one number in the range of Number: "12x" stops at the x and
// fails, as do a leading space or plus sign, which from_chars does not take.
template <typename Number>
bool parse_number(const std::string& text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// The stems that the manifest in dir lists; throws when it has none.
std::vector<std::string> manifest_stems(const fs::path& dir) {
  std::ifstream manifest(dir / kManifestName);
  if (!manifest) fail("no " + std::string(kManifestName));
  std::vector<std::string> stems;
  std::string line;
  for (int row = 0; std::getline(manifest, line); ++row) {
    // Rows 0 and 1 are the title and the header row; the stems start after them.
    if (row >= 2 && !line.empty()) stems.push_back(line.substr(0, line.find('\t')));
  }
  return stems;
}

// Makes dir ready for a new set: creates it, or checks that it is empty, or
// with replace removes the set written there before.
void prepare_folder(const fs::path& dir, bool replace) {
  std::error_code error;
  if (!fs::exists(dir, error)) {
    fs::create_directories(dir, error);
    if (error) fail("cannot create " + quoted(dir.string()) + ": " + error.message());
    return;
  }
  if (!fs::is_directory(dir, error)) fail(quoted(dir.string()) + " is not a folder");
  if (fs::is_empty(dir, error)) return;
  if (!replace) {
    fail(quoted(dir.string()) +
         " is not empty: --write needs a new or empty folder (--replace replaces a test set "
         "written there before)");
  }
  std::vector<std::string> stems;
  try {
    stems = manifest_stems(dir);
  } catch (const std::runtime_error&) {
    fail(quoted(dir.string()) + " holds no test set (no " + kManifestName +
         "): --replace replaces only a test set written before");
  }
  // The names that the old set may own. A case without other answers has no .accepted file, but
  // listing its name does no harm, since only entries found in the folder are looked up.
  std::set<std::string> ours = {kManifestName};
  for (const std::string& stem : stems) {
    for (const char* extension : kCaseFiles) ours.insert(stem + extension);
  }
  // Two passes: nothing is removed until every entry has proved to belong to the old set, so one
  // foreign file or subfolder leaves the folder as it was.
  std::vector<fs::path> remove;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (ours.count(name) == 0 || !entry.is_regular_file()) {
      fail(quoted(dir.string()) + " holds " + quoted(name) +
           ", which is not of the test set there: nothing replaced");
    }
    remove.push_back(entry.path());
  }
  for (const fs::path& path : remove) {
    if (!fs::remove(path, error))
      fail("cannot remove " + quoted(path.string()) + ": " + error.message());
  }
}

}  // namespace

// Pads the number with zeros to four digits, or to as many as total has: case 7 of 120 starts with
// 0007-, case 7 of 12,345 with 00007-. The inner min keeps the unsigned subtraction from wrapping
// when the number is longer than the width.
std::string case_stem(std::size_t number, std::size_t total, const std::string& name) {
  const std::size_t width = std::max(kCaseNumberWidth, std::to_string(total).size());
  const std::string n = std::to_string(number);
  return std::string(width - std::min(width, n.size()), '0') + n + "-" + name;
}

// expected, accepted and time_limits are read at the index of each case, so each must be at least
// as long as cases. The manifest grows in memory while the case files are written.
void write_test_set(const TestSet& set, const std::string& dir, bool replace) {
  const fs::path folder(dir);
  prepare_folder(folder, replace);
  std::ostringstream manifest;
  manifest << "# factorcheck test set: program " << target_name(set.target) << ", seed "
           << set.base_seed << ", " << set.cases.size() << " cases\n"
           << kColumns << '\n';
  for (std::size_t i = 0; i < set.cases.size(); ++i) {
    const CheckCase& c = set.cases[i];
    const std::string stem = case_stem(i + 1, set.cases.size(), c.name);
    const Outcome& e = set.expected[i];
    write_file(folder / (stem + ".in"), c.input);
    write_file(folder / (stem + ".out"), e.out);
    write_file(folder / (stem + ".err"), e.err);
    write_file(folder / (stem + ".status"), std::to_string(e.status) + "\n");
    const AcceptedAnswers& accepted = set.accepted[i];
    std::string others;
    for (const auto& line : accepted.other_lines) {
      const std::string_view text(line.text);
      // Lines count from 0 in AcceptedAnswers and from 1 in the file, hence the + 1. The text
      // loses its own line feed first, which field would otherwise turn into a trailing space.
      others += "line\t" + std::to_string(line.line + 1) + '\t' + open_point_id(line.point) + '\t' +
                field(std::string(text.substr(0, text.size() - (text.ends_with('\n') ? 1 : 0)))) +
                '\n';
    }
    for (const auto& at : accepted.invalid_input_at) {
      others +=
          "invalid_input_after\t" + std::to_string(at.line) + '\t' + open_point_id(at.point) + '\n';
    }
    if (!others.empty()) write_file(folder / (stem + ".accepted"), others);
    manifest << stem << '\t' << case_kind_id(c.kind) << '\t' << c.seed << '\t'
             << open_point_ids(c.open_points | accepted.points) << '\t'
             << (others.empty() ? "-" : stem + ".accepted") << '\t'
             << number_text(set.time_limits[i]) << '\t' << field(c.description) << '\n';
  }
  write_file(folder / kManifestName, manifest.str());
}

// Rebuilds the set from the manifest and the case files. The accepted field is not used and
// set.accepted stays empty; the open points read back are those of the case joined with those of
// its accepted answers.
TestSet read_test_set(const std::string& dir) {
  const fs::path folder(dir);
  const std::string where = (folder / kManifestName).string();
  std::ifstream manifest(folder / kManifestName);
  if (!manifest) fail("cannot read " + quoted(where) + ": " + std::strerror(errno));
  TestSet set;
  std::string line;
  std::getline(manifest, line);
  char program[16] = {};
  std::size_t count = 0;
  // The width 15 leaves room for the terminating zero in program, and the conversion stops at the
  // comma, which is not in a-z.
  if (std::sscanf(line.c_str(), "# factorcheck test set: program %15[a-z], seed %u, %zu cases",
                  program, &set.base_seed, &count) != 3 ||
      !target_from_name(program)) {
    fail(quoted(where) + " is not a factorcheck manifest (its first line)");
  }
  set.target = *target_from_name(program);
  std::getline(manifest, line);
  if (line != kColumns) fail(quoted(where) + ": line 2 is not the header row");
  for (std::size_t row = 3; std::getline(manifest, line); ++row) {
    const std::vector<std::string> f = fields_of(line);
    const std::string at = quoted(where) + " line " + std::to_string(row);
    // Must come before the fields are used by index below.
    if (f.size() != kFields) fail(at + ": " + std::to_string(kFields) + " fields expected");
    const std::optional<CaseKind> kind = case_kind_from_id(f[1]);
    CheckCase c{};
    double limit = 0;
    // The first dash ends the number, so a name may hold dashes itself: 0007-a-b gives a-b. A stem
    // with a slash is refused, as it would lead to another folder, and !(limit > 0) turns away NaN
    // as well as zero and negative limits.
    const std::size_t dash = f[0].find('-');
    if (!kind || dash == std::string::npos || dash + 1 == f[0].size() ||
        f[0].find('/') != std::string::npos || !parse_number(f[2], c.seed) ||
        !open_points_from_ids(f[3]) || std::sscanf(f[5].c_str(), "%lf", &limit) != 1 ||
        !(limit > 0)) {
      fail(at + ": a malformed row");
    }
    c.kind = *kind;
    c.name = f[0].substr(dash + 1);
    c.open_points = *open_points_from_ids(f[3]);
    c.description = f[6];
    const fs::path stem = folder / f[0];
    c.input = read_file(stem.string() + ".in");
    Outcome e;
    e.out = read_file(stem.string() + ".out");
    e.err = read_file(stem.string() + ".err");
    std::string status = read_file(stem.string() + ".status");
    // write_test_set ends the status with a line feed, which parse_number would reject as text
    // left over.
    if (!status.empty() && status.back() == '\n') status.pop_back();
    if (!parse_number(status, e.status))
      fail(quoted(stem.string() + ".status") + " holds no status");
    set.cases.push_back(std::move(c));
    set.expected.push_back(std::move(e));
    set.time_limits.push_back(limit);
  }
  // The title's count shows when rows were lost or added, which the rows alone could not tell.
  if (set.cases.size() != count) {
    fail(quoted(where) + " lists " + std::to_string(set.cases.size()) + " cases of " +
         std::to_string(count));
  }
  return set;
}

}  // namespace factor::check
