// The grading cache on its database: a row per case and per run, written
// in one transaction each; every figure read back checked against its range
// and every result against its digest before it is trusted.
#include "grading_cache.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>

#include "cache_schema.hpp"
#include "comparison.hpp"
#include "folder_import.hpp"
#include "sha256.hpp"

namespace factor::check {
namespace {

// dir, made when missing (its parents too).
const std::string& made_folder(const std::string& dir) {
  // The error_code form keeps a failure from leaving as filesystem_error: callers get a CacheError
  // with the folder's name. A folder that is already there is no error.
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw CacheError("cannot make '" + dir + "': " + error.message());
  return dir;
}

// The database's path in dir; a link or anything but a regular file there
// is refused before SQLite opens it.
std::string database_path(const std::string& dir) {
  std::string path = dir + "/" + kCacheFileName;
  struct stat st {};
  // lstat looks at the link itself, where stat would report its target. A path with nothing there
  // passes, as a new cache has no database yet.
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    throw CacheError("'" + path + "' is " +
                     (S_ISLNK(st.st_mode)   ? "a symbolic link, which factorcheck does not follow"
                      : S_ISDIR(st.st_mode) ? "a folder, not the cache's database"
                                            : "not a regular file"));
  }
  return path;
}

// Seventeen significant digits give each finite double a text that reads back as the same value
// (0.1 becomes 0.10000000000000001). A digest taken before saving therefore matches one taken from
// the REAL read back.
std::string exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string now_utc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// 128 random bits in hex.
std::string random_identity() {
  std::random_device source;
  std::string text;
  // Four words of 32 bits, each padded to 8 hex digits, make 32 characters; the ninth byte of word
  // is for the closing NUL.
  for (int i = 0; i < 4; ++i) {
    char word[9];
    std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(source()));
    text += word;
  }
  return text;
}

// A field of a digest's text: its size, then its bytes, so that no two
// sequences of fields give one text.
void field(std::string& text, std::string_view bytes) {
  // For example, "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc"; joined without
  // sizes, both would be "abc".
  text += std::to_string(bytes.size());
  text += ':';
  text += bytes;
}

// The text of one run for result_digest. The order and form of the fields are part of the stored
// digests: a change here makes results saved earlier fail their check.
std::string outcome_text(const Outcome& o) {
  std::string text;
  for (const long long n :
       {static_cast<long long>(o.status), static_cast<long long>(o.signal),
        static_cast<long long>(o.timed_out), static_cast<long long>(o.output_capped),
        static_cast<long long>(o.exec_error), static_cast<long long>(o.max_rss_kb),
        static_cast<long long>(o.helper_lost), static_cast<long long>(o.out_dropped),
        static_cast<long long>(o.err_dropped)})
    field(text, std::to_string(n));
  field(text, exact(o.cpu_seconds));
  field(text, exact(o.wall_seconds));
  field(text, stop_name(o.stop));
  field(text, o.out);
  field(text, o.err);
  return text;
}

// The digest of a result's rows.
std::string result_digest(const std::string& key, const CachedResult& r) {
  // Covers what result() reads back: the key, the build's outcome and, per run, its verdict and
  // figures. The id, name and points are left out, which lets mark_kept change them without a new
  // digest. Needs a verdict for each outcome, as both are indexed by i.
  std::string text = "factorcheck result 1\n";
  field(text, key);
  field(text, r.compile_error ? "1" : "0");
  field(text, r.build_messages);
  for (std::size_t i = 0; i < r.outcomes.size(); ++i) {
    field(text, r.verdicts[i]);
    field(text, outcome_text(r.outcomes[i]));
  }
  return sha256_hex(text);
}

// Reading a row's figures: each must be a number in its range, else the
// row is not trusted (why names the first that was not).
struct RowCheck {
  // One RowCheck serves one row: the getters return the value even when it is bad, so the caller
  // must look at why before it uses the figures.
  const Statement& row;
  std::string why;
  std::int64_t whole(int column, const char* name, std::int64_t least, std::int64_t most) {
    const std::int64_t value = row.number(column);
    // SQLite's ordinary tables accept text in an INTEGER column, hence the test of the type beside
    // the range. Once why is set, later columns leave it alone.
    if (why.empty() && (!row.is_number(column) || value < least || value > most))
      why = std::string(name) + " out of range";
    return value;
  }
  double seconds(int column, const char* name) {
    const double value = row.real(column);
    // The finite test matters because a REAL column can hold infinity, and the cap of 1e7 seconds
    // is about 115 days.
    if (why.empty() &&
        (!row.is_number(column) || !std::isfinite(value) || value < 0 || value > 1e7))
      why = std::string(name) + " out of range";
    return value;
  }
  bool flag(int column, const char* name) { return whole(column, name, 0, 1) != 0; }
};

// 2 to the power 50: a generous upper bound that still leaves room in 64 bits. It also serves for
// counts and kilobytes.
constexpr std::int64_t kMostBytes = std::int64_t{1} << 50;

// The place in kRunStopNames is taken as the enumerator's value, so the table has to keep the
// order of RunStop.
std::optional<RunStop> stop_named(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kRunStopNames); ++i) {
    if (name == kRunStopNames[i]) return static_cast<RunStop>(i);
  }
  return std::nullopt;
}

// Builds a failed Verdict of each kind and compares its verdict_id, so the accepted names are the
// ones save_result writes, with no second list to keep in step.
bool known_verdict(const std::string& name) {
  if (name == "passed") return true;
  for (int k = 0; k < kFailureKinds; ++k) {
    Verdict v;
    v.passed = false;
    v.kind = static_cast<FailureKind>(k);
    if (name == verdict_id(v)) return true;
  }
  return false;
}

}  // namespace

// Takes in the settings, the seed, the calibration and, per case, the figures that write_cases
// stores, so that load_cases can compute the same digest from the rows. The three vectors of the
// grading must be equally long. A new field in the cases table is guarded only once it is added
// here too.
std::string digest_of_cases(const std::string& settings, const Grading& grading) {
  std::string text = "factorcheck cases 1\n";
  field(text, settings);
  field(text, std::to_string(grading.base_seed));
  field(text, grading.calibration);
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    const CheckCase& c = grading.cases[i];
    const Outcome& answer = grading.expected[i];
    const CaseTiming& t = grading.timings[i];
    for (const std::string& part :
         {c.name, std::string(case_kind_id(c.kind)), std::to_string(c.seed),
          std::to_string(c.open_points), c.description, c.input, answer.out, answer.err,
          std::to_string(answer.status), exact(answer.cpu_seconds),
          std::to_string(answer.max_rss_kb), exact(t.straightforward_seconds), exact(t.cpu_limit),
          exact(t.wall_limit)})
      field(text, part);
  }
  return sha256_hex(text);
}

// Makes the folder while the lock's argument is evaluated, since the lock file needs it. Members
// are initialized in the order of their declaration, so lock_ has to be declared before db_ for
// the lock to be held when the database is opened. The body then finds or creates the one grading
// row and compares its settings and seed with those asked for.
GradingCache::GradingCache(const std::string& dir, const std::string& settings,
                           std::optional<unsigned> seed)
    : lock_(made_folder(dir)), db_(database_path(dir)) {
  prepare_schema(db_);
  const auto read_row = [&](std::string& kept) {
    Statement row(db_, "SELECT settings, seed, cases_digest, identity FROM grading WHERE one = 1");
    if (!row.step()) return false;
    kept = row.text(0);
    identity_ = row.text(3);
    // The seed stays null until write_cases has stored a set of cases, so an empty seed_ means
    // that there are none yet.
    if (!row.is_null(1)) {
      RowCheck check{row, {}};
      seed_ = static_cast<unsigned>(check.whole(1, "the seed", 0, 0xffffffffu));
      if (!check.why.empty()) throw CacheError("'" + path() + "': " + check.why);
    }
    cases_digest_ = row.text(2);
    return true;
  };
  std::string kept;
  // No row means a new database: import_folder inserts one, from an older folder if there is one,
  // and the second read fills the members from it.
  if (!read_row(kept)) {
    import_folder(dir, settings);
    read_row(kept);
  }
  settings_ = kept;
  // Compared after the import too, so an older folder made for other options is refused with its
  // own settings in the message. A settings text without a space is shown as "none".
  if (kept != settings) {
    const std::string options = kept.find(' ') == std::string::npos ? "none" : kept;
    throw CacheError("'" + dir + "' was made for other options (" + options +
                     "); grade with those or give another folder");
  }
  // Checked only when both are known: without a seed asked for, the kept one stands, and a cache
  // without cases takes any.
  if (seed && seed_ && *seed != *seed_) {
    throw CacheError("'" + dir + "' holds the cases of seed " + std::to_string(*seed_) + ", not " +
                     std::to_string(*seed));
  }
}

// Inserts the grading row, with the old folder's settings where there is one, and then its cases
// if it has them and the settings agree.
void GradingCache::import_folder(const std::string& dir, const std::string& settings) {
  Transaction made(db_);
  // Read before the insert: a folder that cannot be read whole throws while there is still no
  // grading row, so the next start tries the import again.
  std::optional<ImportedFolder> old = read_folder_of_format_1(dir);
  Statement row(db_, "INSERT INTO grading (one, identity, settings, made) VALUES (1, ?, ?, ?)");
  row.bind(1, random_identity()).bind(2, old ? old->settings : settings).bind(3, now_utc()).run();
  // Committed before write_cases opens a transaction of its own, since SQLite does not nest them.
  made.commit();
  // With other settings the cases are not copied; the row keeps the old settings, and the
  // constructor refuses them.
  if (!old || !old->grading || old->settings != settings) return;
  write_cases(*old->grading, digest_of_cases(settings, *old->grading));
  imported_ = "factorcheck: --cache: imported the grading folder of the format before in '" + dir +
              "' into " + kCacheFileName + ": its seed " + std::to_string(old->grading->base_seed) +
              ", its " + std::to_string(old->grading->cases.size()) +
              " cases and their limits kept; its results run once more (its old files may "
              "be removed)";
}

// Replaces the whole set of cases and updates the grading row in one transaction, so cases, seed
// and digest change together or not at all. The members follow only after the commit, so they do
// not run ahead of the database.
void GradingCache::write_cases(const Grading& grading, const std::string& digest) {
  Transaction saved(db_);
  db_.exec("DELETE FROM cases");
  // No columns are named, so the binds must follow the order of the cases table in kTables. The
  // statement is bound and run again for each case.
  Statement insert(db_, "INSERT INTO cases VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    const CheckCase& c = grading.cases[i];
    const Outcome& answer = grading.expected[i];
    const CaseTiming& t = grading.timings[i];
    // Case numbers start at 1, so index 0 is stored as case 1; load_cases insists on this.
    insert.bind(1, static_cast<std::int64_t>(i + 1))
        .bind(2, c.name)
        .bind(3, std::string_view(case_kind_id(c.kind)))
        .bind(4, static_cast<std::int64_t>(c.seed))
        .bind(5, static_cast<std::int64_t>(c.open_points))
        .bind(6, c.description)
        .bind_blob(7, c.input)
        .bind_blob(8, answer.out)
        .bind_blob(9, answer.err)
        .bind(10, static_cast<std::int64_t>(answer.status))
        .bind(11, answer.cpu_seconds)
        .bind(12, static_cast<std::int64_t>(answer.max_rss_kb))
        .bind(13, t.straightforward_seconds)
        .bind(14, t.cpu_limit)
        .bind(15, t.wall_limit)
        .run();
  }
  // Raises the count of gradings as well, so a grading that saves its cases has its number from
  // here.
  Statement update(db_,
                   "UPDATE grading SET seed = ?, calibration = ?, cases_digest = ?, "
                   "gradings = gradings + 1 WHERE one = 1");
  update.bind(1, static_cast<std::int64_t>(grading.base_seed))
      .bind(2, grading.calibration)
      .bind(3, digest)
      .run();
  saved.commit();
  seed_ = grading.base_seed;
  cases_digest_ = digest;
  grading_number_ = db_.number("SELECT gradings FROM grading WHERE one = 1");
}

// Uses the settings kept in the database, the same text that load_cases puts into its digest.
void GradingCache::save_cases(const Grading& grading) {
  write_cases(grading, digest_of_cases(settings_, grading));
}

// Numbers a grading that does not store cases. Calling it after save_cases in the same grading
// would count that grading twice. Rows written by save_result and mark_kept carry this number, and
// the latest view goes by it.
void GradingCache::begin_grading() {
  db_.exec("UPDATE grading SET gradings = gradings + 1 WHERE one = 1");
  grading_number_ = db_.number("SELECT gradings FROM grading WHERE one = 1");
}

// Fills the grading from the rows and checks each figure, then the digest of the whole. A refusal
// throws midway and leaves the grading partly filled, so the caller must not use it then.
void GradingCache::load_cases(Grading& grading) {
  const auto refuse = [&](const std::string& why) {
    throw CacheError("the cases in '" + path() + "' fail their check (" + why +
                     "); give another --cache folder");
  };
  Statement row(db_, "SELECT calibration FROM grading WHERE one = 1");
  row.step();
  grading.calibration = row.text(0);
  grading.base_seed = seed();
  grading.cases.clear();
  grading.expected.clear();
  grading.timings.clear();
  // Columns are read by place and count from 0, so column k here is what write_cases bound as k +
  // 1.
  Statement cases(db_, "SELECT * FROM cases ORDER BY number");
  while (cases.step()) {
    RowCheck check{cases, {}};
    // A gap shows at once: with rows 1, 2 and 4, the third row should be 3 and is refused.
    if (check.whole(0, "a case's number", 1, kMostBytes) !=
        static_cast<std::int64_t>(grading.cases.size() + 1))
      refuse("the case numbers are not 1, 2, 3 and so on");
    // The kind and the two zeros only fill the places until the checked values replace them below.
    CheckCase c{CaseKind::edge, cases.text(1), cases.text(5), cases.text(6), 0, 0};
    const std::optional<CaseKind> kind = case_kind_from_id(cases.text(2));
    if (!kind) refuse("a case of no known kind");
    c.kind = *kind;
    c.seed = static_cast<unsigned>(check.whole(3, "a case's seed", 0, 0xffffffffu));
    // The open points are a set of bits, one for each of the kOpenPoints points, so the largest
    // value has all of them set: with 3 points, 7.
    c.open_points =
        static_cast<OpenPoints>(check.whole(4, "a case's open points", 0, (1 << kOpenPoints) - 1));
    Outcome answer;
    answer.out = cases.text(7);
    answer.err = cases.text(8);
    answer.status = static_cast<int>(check.whole(9, "an answer's status", 0, 255));
    answer.cpu_seconds = check.seconds(10, "the reference's time");
    answer.max_rss_kb = static_cast<long>(check.whole(11, "the reference's memory", 0, kMostBytes));
    CaseTiming t{check.seconds(12, "the straightforward method's time"),
                 check.seconds(13, "a CPU-time limit"), check.seconds(14, "a time limit")};
    // seconds() lets 0 through, which is fine for a measured time but not for a limit.
    if (check.why.empty() && (t.cpu_limit <= 0 || t.wall_limit <= 0)) check.why = "a zero limit";
    if (!check.why.empty()) refuse(check.why);
    grading.cases.push_back(std::move(c));
    grading.expected.push_back(std::move(answer));
    grading.timings.push_back(t);
  }
  if (grading.cases.empty()) refuse("no cases");
  // Catches edits that stay within the ranges, such as a changed limit or a changed byte of an
  // answer.
  if (digest_of_cases(settings_, grading) != cases_digest_)
    refuse("their digest does not match: edited since they were saved");
  // Works on the finished grading, so it comes after the digest has matched.
  find_accepted_answers(grading);
}

// Returns a stored result only if all its rows pass. A key without a row gives nothing and leaves
// why_not untouched; a row that fails its check gives nothing and sets why_not, so the caller can
// tell the two apart. caps holds one entry per case.
std::optional<CachedResult> GradingCache::result(const std::string& key,
                                                 const std::vector<StreamCap>& caps,
                                                 std::string* why_not) {
  Statement head(db_,
                 "SELECT compile_error, build_messages, digest FROM submissions WHERE key = ?");
  head.bind(1, key);
  if (!head.step()) return std::nullopt;
  CachedResult r;
  RowCheck check{head, {}};
  r.compile_error = check.flag(0, "compile_error");
  r.build_messages = head.text(1);
  const std::string digest = head.text(2);
  Statement runs(db_,
                 "SELECT number, verdict, status, signal, timed_out, output_capped, exec_error, "
                 "cpu_seconds, wall_seconds, max_rss_kb, stop, helper_lost, out, err, "
                 "out_dropped, err_dropped FROM runs WHERE key = ? ORDER BY number");
  runs.bind(1, key);
  // A submission that did not compile has no runs, so one run row under it is already too many.
  const std::size_t cases = r.compile_error ? 0 : caps.size();
  while (check.why.empty() && runs.step()) {
    RowCheck got{runs, {}};
    const std::size_t i = r.outcomes.size();
    // Tests the count before caps[i] is used below, and the number so that run i belongs to case i
    // + 1.
    if (i >= cases ||
        got.whole(0, "a run's case", 1, kMostBytes) != static_cast<std::int64_t>(i + 1)) {
      check.why = "its runs are not one per case";
      break;
    }
    Outcome o;
    r.verdicts.push_back(runs.text(1));
    o.status = static_cast<int>(got.whole(2, "a status", 0, 255));
    o.signal = static_cast<int>(got.whole(3, "a signal", 0, 128));
    o.timed_out = got.flag(4, "timed_out");
    o.output_capped = got.flag(5, "output_capped");
    o.exec_error = static_cast<int>(got.whole(6, "exec_error", 0, 4095));
    o.cpu_seconds = got.seconds(7, "a CPU time");
    o.wall_seconds = got.seconds(8, "a wall time");
    o.max_rss_kb = static_cast<long>(got.whole(9, "a peak memory", 0, kMostBytes));
    const std::optional<RunStop> stop = stop_named(runs.text(10));
    o.helper_lost = got.flag(11, "helper_lost");
    o.out = runs.text(12);
    o.err = runs.text(13);
    o.out_dropped = static_cast<std::size_t>(got.whole(14, "out_dropped", 0, kMostBytes));
    o.err_dropped = static_cast<std::size_t>(got.whole(15, "err_dropped", 0, kMostBytes));
    if (got.why.empty() && !stop) got.why = "a run's stop of no known name";
    if (got.why.empty() && !known_verdict(r.verdicts.back()))
      got.why = "a verdict of no known name";
    // Each stream is held against the cap of its own case.
    if (got.why.empty() && (o.out.size() > caps[i].out || o.err.size() > caps[i].err))
      got.why = "a run's streams longer than the cache keeps";
    // The fallback only fills the field: an unknown stop has already set why, and the result is
    // dropped.
    o.stop = stop.value_or(RunStop::none);
    check.why = got.why;
    r.outcomes.push_back(std::move(o));
  }
  // The loop catches extra or misnumbered runs; too few show only here, such as 9 rows for 10
  // cases.
  if (check.why.empty() && r.outcomes.size() != cases) check.why = "its runs are not one per case";
  // The digest comes last, over the complete result, and needs the runs in the order they were
  // saved.
  if (check.why.empty() && result_digest(key, r) != digest)
    check.why = "its digest does not match: edited since it was saved";
  if (check.why.empty()) return r;
  if (why_not != nullptr) *why_not = check.why;
  return std::nullopt;
}

// Stores a run under its key in place of an earlier one, in one transaction: a crash midway leaves
// the earlier result whole. The grading's number must have been set by write_cases or
// begin_grading before.
void GradingCache::save_result(const std::string& key, const SolutionRun& run,
                               const SolutionSummary& summary) {
  CachedResult r;
  r.compile_error = run.compile_error;
  r.build_messages = run.build_messages;
  // Without a build there are no outcomes to keep; result() expects no run rows in that case.
  if (!run.compile_error) {
    r.outcomes = run.outcomes;
    for (const Verdict& v : run.verdicts) r.verdicts.push_back(verdict_id(v));
  }
  Transaction saved(db_);
  // The delete cascades to the old runs through the foreign key; if they stayed, the inserts below
  // would clash on (key, number).
  Statement gone(db_, "DELETE FROM submissions WHERE key = ?");
  gone.bind(1, key).run();
  Statement head(db_, "INSERT INTO submissions VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  head.bind(1, key)
      .bind(2, run.solution.id)
      .bind(3, run.solution.name)
      .bind(4, run.language)
      .bind(5, std::string_view(solution_verdict_id(summary.verdict)))
      .bind(6, static_cast<double>(summary.score.hundredths) / 100)
      .bind(7, static_cast<double>(summary.score.max_hundredths) / 100)
      .bind(8, static_cast<std::int64_t>(r.compile_error))
      .bind(9, r.build_messages)
      .bind(10, now_utc())
      .bind(11, grading_number_)
      .bind(12, result_digest(key, r))
      .run();
  Statement insert(db_,
                   "INSERT INTO runs VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (std::size_t i = 0; i < r.outcomes.size(); ++i) {
    const Outcome& o = r.outcomes[i];
    insert.bind(1, key)
        .bind(2, static_cast<std::int64_t>(i + 1))
        .bind(3, r.verdicts[i])
        .bind(4, static_cast<std::int64_t>(o.status))
        .bind(5, static_cast<std::int64_t>(o.signal))
        .bind(6, static_cast<std::int64_t>(o.timed_out))
        .bind(7, static_cast<std::int64_t>(o.output_capped))
        .bind(8, static_cast<std::int64_t>(o.exec_error))
        .bind(9, o.cpu_seconds)
        .bind(10, o.wall_seconds)
        .bind(11, static_cast<std::int64_t>(o.max_rss_kb))
        .bind(12, std::string_view(stop_name(o.stop)))
        .bind(13, static_cast<std::int64_t>(o.helper_lost))
        .bind_blob(14, o.out)
        .bind_blob(15, o.err)
        .bind(16, static_cast<std::int64_t>(o.out_dropped))
        .bind(17, static_cast<std::int64_t>(o.err_dropped))
        .run();
  }
  saved.commit();
}

void GradingCache::mark_kept(const std::string& key, const SolutionRun& run,
                             const SolutionSummary& summary) {
  // Used for a result that is kept, not run again: it moves the row to this grading with its
  // present id, name and points. The ran column keeps the time of the real run, and the digest
  // stays valid because it covers none of the columns changed here.
  Statement update(db_,
                   "UPDATE submissions SET id = ?, name = ?, verdict = ?, points = ?, "
                   "max_points = ?, grading = ? WHERE key = ?");
  update.bind(1, run.solution.id)
      .bind(2, run.solution.name)
      .bind(3, std::string_view(solution_verdict_id(summary.verdict)))
      .bind(4, static_cast<double>(summary.score.hundredths) / 100)
      .bind(5, static_cast<double>(summary.score.max_hundredths) / 100)
      .bind(6, grading_number_)
      .bind(7, key)
      .run();
}

}  // namespace factor::check
