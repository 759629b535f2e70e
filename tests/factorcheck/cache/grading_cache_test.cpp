// The grading cache on its own: what it saves it reads back exactly, at the
// limits of every figure; a row edited behind its back is not trusted; the
// cases edited refuse the cache; a second holder, a foreign file, a link or
// a folder in the database's place, other settings or another seed are
// refused by name; a folder of the format before is imported once.
#include "grading_cache.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "cache_schema.hpp"
#include "file_text.hpp"
#include "temporary_folder.hpp"
#include "test_set.hpp"

namespace {

namespace fs = std::filesystem;
using factor::check::CachedResult;
using factor::check::CacheError;
using factor::check::CaseKind;
using factor::check::CaseTiming;
using factor::check::Grading;
using factor::check::GradingCache;
using factor::check::Outcome;
using factor::check::RunStop;
using factor::check::SolutionRun;
using factor::check::StreamCap;
using testing_support::read_file;
using testing_support::TemporaryFolder;
using testing_support::write_file;

constexpr const char* kSettings = "wordfactor --count 1";

// Two cases with their answers and limits; figures at their types' limits.
Grading two_cases() {
  Grading g;
  // The largest 32-bit value, 4294967295, which the refusal and import messages are expected to
  // show in decimal.
  g.base_seed = 0xffffffffu;
  g.calibration = "2.5 ns per trial division";
  // The second input holds a zero byte after the 1, so its length of 5 is passed explicitly;
  // without it the string would end at "1".
  g.cases = {
      {CaseKind::edge, "zero", "the number 0", "0\n", 0, 1},
      {CaseKind::large, "large_random", "many numbers", std::string("1\0 2\n", 5), 0xfffffffeu, 0}};
  Outcome a, b;
  a.out = "Prvociselny rozklad cisla 0 je:\n0\n";
  a.cpu_seconds = 0.001;
  a.max_rss_kb = 3000;
  b.err = "Nespravny vstup.\n";
  b.status = 100;
  g.expected = {a, b};
  // 1.0 / 3 and 1e-9 have no exact binary form, so a figure rounded on its way to the database or
  // back would fail the exact comparisons.
  g.timings = {CaseTiming{0.25, 1.0 / 3, 2.5}, CaseTiming{1e-9, 2, 20}};
  find_accepted_answers(g);
  return g;
}

// A run of one solution on both cases, its figures at their limits.
SolutionRun solution_run(const Grading& g) {
  SolutionRun run;
  run.solution.id = "alice";
  run.solution.name = "alice/a.out";
  run.language = "C";
  run.build_messages = "warning: unused\n";
  // The first run repeats the expected answer with a wall time added; the second is one stopped on
  // its CPU time, with signal 9.
  Outcome first = g.expected[0];
  first.wall_seconds = 0.1;
  Outcome second;
  // A zero byte and 0xff, which is not valid UTF-8: the output has to be kept as raw bytes with
  // its length, not as text.
  second.out = std::string("\0\xff", 2);
  second.status = 255;
  second.signal = 9;
  second.timed_out = true;
  second.stop = RunStop::cpu_time;
  // The next double above 2. It needs 17 significant digits; printed with 15 it would come back as
  // plain 2.
  second.cpu_seconds = 2.0000000000000004;
  second.max_rss_kb = std::numeric_limits<long>::max() >> 14;
  // 2^40 does not fit in 32 bits, so a narrower column or cast would lose it.
  second.out_dropped = std::size_t{1} << 40;
  run.outcomes = {first, second};
  judge_runs(g, run);
  return run;
}

// One entry for each of the two cases, 1048576 bytes a stream, far above anything the runs print,
// so that these caps refuse nothing.
std::vector<StreamCap> caps() { return {{1 << 20, 1 << 20}, {1 << 20, 1 << 20}}; }

// Changes the database over a connection of its own, past GradingCache. Callers run it after
// saved_cache has closed its cache and before opening the next. A failed ASSERT leaves only this
// helper, not the calling test.
void sql(const std::string& database, const std::string& statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  // The message is allocated by SQLite and must go back through sqlite3_free, which accepts the
  // null left after a success.
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string database(const TemporaryFolder& folder) { return folder / "c/cache.sqlite"; }

// Saves two_cases and solution_run's result under "k" in folder/c.
void saved_cache(const TemporaryFolder& folder) {
  // The cache is a local, so it is closed on return. That matters because a folder still held by
  // one GradingCache refuses the next.
  GradingCache cache(folder / "c", kSettings, std::nullopt);
  const Grading g = two_cases();
  cache.save_cases(g);
  const SolutionRun run = solution_run(g);
  cache.save_result("k", run, summary_for(g, run));
}

// Saves through one cache and reads through a second one opened later, so the values come from the
// database and not from memory. Doubles are compared with EXPECT_EQ, exactly, because a tolerance
// would hide a rounding.
TEST(GradingCache, ReadsBackWhatItSavedExactly) {
  TemporaryFolder folder;
  saved_cache(folder);
  GradingCache cache(folder / "c", kSettings, 0xffffffffu);
  ASSERT_TRUE(cache.has_cases());
  EXPECT_EQ(cache.seed(), 0xffffffffu);
  Grading g;
  cache.load_cases(g);
  const Grading want = two_cases();
  ASSERT_EQ(g.cases.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(g.cases[i].input, want.cases[i].input);
    EXPECT_EQ(g.cases[i].seed, want.cases[i].seed);
    EXPECT_EQ(g.cases[i].open_points, want.cases[i].open_points);
    EXPECT_EQ(g.expected[i].out, want.expected[i].out);
    EXPECT_EQ(g.expected[i].status, want.expected[i].status);
    EXPECT_EQ(g.timings[i].cpu_limit, want.timings[i].cpu_limit);
    EXPECT_EQ(g.timings[i].straightforward_seconds, want.timings[i].straightforward_seconds);
  }
  EXPECT_EQ(g.calibration, want.calibration);
  const std::optional<CachedResult> kept = cache.result("k", caps());
  ASSERT_TRUE(kept);
  // solution_run builds the same run at each call, so a new one serves as the expected value.
  const SolutionRun run = solution_run(want);
  ASSERT_EQ(kept->outcomes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Outcome &a = kept->outcomes[i], &b = run.outcomes[i];
    EXPECT_EQ(a.out, b.out) << i;
    EXPECT_EQ(a.err, b.err) << i;
    EXPECT_EQ(a.status, b.status) << i;
    EXPECT_EQ(a.signal, b.signal) << i;
    EXPECT_EQ(a.timed_out, b.timed_out) << i;
    EXPECT_EQ(a.stop, b.stop) << i;
    EXPECT_EQ(a.cpu_seconds, b.cpu_seconds) << i;
    EXPECT_EQ(a.wall_seconds, b.wall_seconds) << i;
    EXPECT_EQ(a.max_rss_kb, b.max_rss_kb) << i;
    EXPECT_EQ(a.out_dropped, b.out_dropped) << i;
  }
  EXPECT_EQ(kept->build_messages, "warning: unused\n");
  // A key that was never saved is a plain miss, not an error.
  EXPECT_FALSE(cache.result("other", caps()));
}

// Each edit of a saved result, made behind the cache's back: none is
// trusted, and the reason is given.
TEST(GradingCache, AnEditedResultIsNotTrusted) {
  // Rows are numbered from 1, so number 2 is the stopped run. Some edits leave a plausible value,
  // such as 99 seconds or a 'passed' verdict; others break a type or range, such as status 256
  // where 255 is the highest used here. Both sorts must be refused.
  const struct {
    const char* name;
    const char* edit;
  } edits[] = {
      {"a_time", "UPDATE runs SET cpu_seconds = 99 WHERE number = 1"},
      {"a_stream", "UPDATE runs SET out = x'00' WHERE number = 2"},
      {"a_verdict", "UPDATE runs SET verdict = 'passed' WHERE number = 2"},
      {"an_unknown_verdict", "UPDATE runs SET verdict = 'bogus' WHERE number = 2"},
      {"an_unknown_stop", "UPDATE runs SET stop = 'bogus' WHERE number = 2"},
      {"a_status_out_of_range", "UPDATE runs SET status = 256 WHERE number = 2"},
      {"a_text_for_a_number", "UPDATE runs SET max_rss_kb = 'many' WHERE number = 1"},
      {"a_negative_size", "UPDATE runs SET out_dropped = -1 WHERE number = 1"},
      {"a_run_gone", "DELETE FROM runs WHERE number = 2"},
      {"a_run_renumbered", "UPDATE runs SET number = 3 WHERE number = 2"},
      {"the_build_messages", "UPDATE submissions SET build_messages = 'ok'"},
      {"a_compile_error_made", "UPDATE submissions SET compile_error = 1"},
  };
  for (const auto& e : edits) {
    // Every edit gets a newly saved cache, so a refusal can come only from that edit.
    TemporaryFolder folder;
    saved_cache(folder);
    sql(database(folder), e.edit);
    GradingCache cache(folder / "c", kSettings, std::nullopt);
    std::string why;
    EXPECT_FALSE(cache.result("k", caps(), &why)) << e.name;
    EXPECT_NE(why, "") << e.name;
  }
  // Streams longer than what a run keeps are not trusted either.
  TemporaryFolder folder;
  saved_cache(folder);
  GradingCache cache(folder / "c", kSettings, std::nullopt);
  // The unedited result is accepted first, which shows that the refusal below comes from the cap
  // alone: the first run printed 34 bytes against a cap of 1.
  EXPECT_TRUE(cache.result("k", caps()));
  EXPECT_FALSE(cache.result("k", {{1, 1 << 20}, {1 << 20, 1 << 20}}));
}

TEST(GradingCache, EditedCasesRefuseTheCache) {
  for (const char* edit :
       {"UPDATE cases SET answer_out = 'x' WHERE number = 1",
        "UPDATE cases SET cpu_limit_seconds = 100", "UPDATE cases SET kind = 'huge'",
        "DELETE FROM cases WHERE number = 1", "UPDATE grading SET calibration = 'fast'"}) {
    TemporaryFolder folder;
    saved_cache(folder);
    sql(database(folder), edit);
    // Opened outside the try: the edited cases must be refused by load_cases, and a CacheError
    // thrown here would fail the test.
    GradingCache cache(folder / "c", kSettings, std::nullopt);
    Grading g;
    try {
      cache.load_cases(g);
      ADD_FAILURE() << edit;
    } catch (const CacheError& e) {
      EXPECT_NE(std::string(e.what()).find("fail their check"), std::string::npos) << e.what();
    }
  }
}

// The message of the CacheError that opening folder/c throws, or "".
std::string refusal(const TemporaryFolder& folder, const std::string& settings = kSettings,
                    std::optional<unsigned> seed = std::nullopt) {
  // The cache lives only inside the try, so an opening that succeeds is closed again before "" is
  // returned.
  try {
    GradingCache cache(folder / "c", settings, seed);
  } catch (const CacheError& e) {
    return e.what();
  }
  return "";
}

TEST(GradingCache, RefusesWhatItCannotTrust) {
  {
    TemporaryFolder folder;
    saved_cache(folder);
    // Stays open while refusal tries the same folder. Both are in this process, so the message
    // must name our own process id, and the hold must work within one process too.
    GradingCache holder(folder / "c", kSettings, std::nullopt);
    EXPECT_NE(refusal(folder).find("is in use by another grading (process " +
                                   std::to_string(getpid()) + ")"),
              std::string::npos)
        << refusal(folder);
  }
  {
    TemporaryFolder folder;
    saved_cache(folder);
    EXPECT_NE(refusal(folder, "wordfactor --count 2").find("was made for other options"),
              std::string::npos);
    EXPECT_NE(refusal(folder, kSettings, 7).find("holds the cases of seed 4294967295, not 7"),
              std::string::npos);
  }
  // Each make puts something in the database's place, and says is a part of the expected message.
  // The link row is used again below by its index, 2, so a row added before it must change that
  // index.
  const struct {
    const char* name;
    void (*make)(const fs::path& file);
    const char* says;
  } places[] = {
      {"text", [](const fs::path& f) { write_file(f, "not a database\n"); }, "not a database"},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder"},
      {"link",
       [](const fs::path& f) {
         write_file(f.string() + ".target", "");
         fs::create_symlink(f.string() + ".target", f);
       },
       "symbolic link"},
      {"other_application",
       [](const fs::path& f) {
         // A valid SQLite database whose application id is not the cache's own, so it must be
         // turned away by its id rather than as an unreadable file.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t (x); PRAGMA application_id = 7", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
       },
       "not a factorcheck cache"},
      {"newer_format",
       [](const fs::path& f) {
         // Here the application id has to be the one the cache accepts, or the refusal would come
         // before the format number, 2, is looked at.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db,
                      "CREATE TABLE t (x); PRAGMA application_id = 1180912433; "
                      "PRAGMA user_version = 2",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "made by a newer factorcheck (format 2"},
  };
  for (const auto& p : places) {
    TemporaryFolder folder;
    // No cache has been opened here yet, so the folder that the planted file goes into is made by
    // hand.
    fs::create_directory(folder / "c");
    p.make(database(folder));
    const std::string said = refusal(folder);
    EXPECT_NE(said.find("'" + database(folder) + "'"), std::string::npos) << p.name << ": " << said;
    EXPECT_NE(said.find(p.says), std::string::npos) << p.name << ": " << said;
  }
  // The link's target is not written.
  TemporaryFolder folder;
  fs::create_directory(folder / "c");
  places[2].make(database(folder));
  // The message was checked in the loop; this call is only for what it might do to the target.
  refusal(folder);
  EXPECT_EQ(read_file(database(folder) + ".target"), "");
}

// A cache folder of the format before: its seed, cases and limits taken
// into the database once, a line saying so; its result files ignored.
TEST(GradingCache, ImportsAFolderOfTheFormatBefore) {
  TemporaryFolder folder;
  const Grading g = two_cases();
  const std::string dir = folder / "c";
  std::vector<double> limits;
  std::string timings = g.calibration + "\n";
  for (std::size_t i = 0; i < 2; ++i) {
    limits.push_back(g.timings[i].cpu_limit);
    char row[200];
    // 17 significant digits bring any double back unchanged, which the exact check of cpu_limit
    // below relies on. Four such figures, a long and the separators take about 120 characters at
    // most, within the 200 of row.
    std::snprintf(row, sizeof row, "%.17g\t%.17g\t%.17g\t%.17g\t%ld\n",
                  g.timings[i].straightforward_seconds, g.timings[i].cpu_limit,
                  g.timings[i].wall_limit, g.expected[i].cpu_seconds, g.expected[i].max_rss_kb);
    timings += row;
  }
  factor::check::write_test_set(
      {factor::check::Target::wordfactor, g.base_seed, g.cases, g.expected, limits, g.accepted},
      dir + "/cases", false);
  // Three lines: the format, the settings and the seed. The settings are the same kSettings that
  // the cache is opened with below, as others would be refused.
  write_file(dir + "/settings", std::string("factorcheck grading folder 1\n") + kSettings +
                                    "\nseed " + std::to_string(g.base_seed) + "\n");
  write_file(dir + "/timings.tsv", timings);
  fs::create_directory(dir + "/results");
  {
    // The block closes the importing cache before the folder is opened again.
    GradingCache cache(dir, kSettings, std::nullopt);
    EXPECT_NE(cache.imported().find("its seed 4294967295, its 2 cases and their limits kept"),
              std::string::npos)
        << cache.imported();
    Grading loaded;
    cache.load_cases(loaded);
    ASSERT_EQ(loaded.cases.size(), 2u);
    EXPECT_EQ(loaded.cases[1].input, g.cases[1].input);
    EXPECT_EQ(loaded.timings[0].cpu_limit, g.timings[0].cpu_limit);
    EXPECT_EQ(loaded.expected[0].max_rss_kb, 3000);
  }
  GradingCache again(dir, kSettings, std::nullopt);
  // The second opening finds the database already there: nothing is imported, yet the cases are
  // still present.
  EXPECT_EQ(again.imported(), "");
  EXPECT_TRUE(again.has_cases());
}

}  // namespace
