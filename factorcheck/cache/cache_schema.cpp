// The schema as SQL text, made in one transaction; a database's mark and
// version read back before anything else is.
#include "cache_schema.hpp"

#include <string>

namespace factor::check {
namespace {

// Creates the cache's tables or decides whether an existing database may be used. prepare_schema
// reads the two marks and the object count: an empty database gets tables and marks in one
// transaction, one with another mark or a newer version is refused, an older one goes through
// migrate_schema, and one of the current version is left as it is. In the tables, runs hang on
// submissions by key, and the latest view picks, per id, the rows with the highest grading number.
constexpr const char* kTables = R"sql(
CREATE TABLE grading (
  one INTEGER PRIMARY KEY CHECK (one = 1),
  identity TEXT NOT NULL,
  settings TEXT NOT NULL,
  seed INTEGER,
  calibration TEXT,
  cases_digest TEXT,
  gradings INTEGER NOT NULL DEFAULT 0,
  made TEXT NOT NULL
);
CREATE TABLE cases (
  number INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  seed INTEGER NOT NULL,
  open_points INTEGER NOT NULL,
  description TEXT NOT NULL,
  input BLOB NOT NULL,
  answer_out BLOB NOT NULL,
  answer_err BLOB NOT NULL,
  answer_status INTEGER NOT NULL,
  reference_cpu_seconds REAL NOT NULL,
  reference_max_rss_kb INTEGER NOT NULL,
  straightforward_seconds REAL NOT NULL,
  cpu_limit_seconds REAL NOT NULL,
  wall_limit_seconds REAL NOT NULL
);
CREATE TABLE submissions (
  key TEXT PRIMARY KEY,
  id TEXT NOT NULL,
  name TEXT NOT NULL,
  language TEXT NOT NULL,
  verdict TEXT NOT NULL,
  points REAL NOT NULL,
  max_points REAL NOT NULL,
  compile_error INTEGER NOT NULL,
  build_messages TEXT NOT NULL,
  ran TEXT NOT NULL,
  grading INTEGER NOT NULL,
  digest TEXT NOT NULL
);
CREATE TABLE runs (
  key TEXT NOT NULL REFERENCES submissions (key) ON DELETE CASCADE,
  number INTEGER NOT NULL,
  verdict TEXT NOT NULL,
  status INTEGER NOT NULL,
  signal INTEGER NOT NULL,
  timed_out INTEGER NOT NULL,
  output_capped INTEGER NOT NULL,
  exec_error INTEGER NOT NULL,
  cpu_seconds REAL NOT NULL,
  wall_seconds REAL NOT NULL,
  max_rss_kb INTEGER NOT NULL,
  stop TEXT NOT NULL,
  helper_lost INTEGER NOT NULL,
  out BLOB NOT NULL,
  err BLOB NOT NULL,
  out_dropped INTEGER NOT NULL,
  err_dropped INTEGER NOT NULL,
  PRIMARY KEY (key, number)
) WITHOUT ROWID;
CREATE VIEW latest AS
  SELECT id, name, language, verdict, points, max_points, ran FROM submissions AS s
  WHERE grading = (SELECT max(grading) FROM submissions WHERE id = s.id);
)sql";

// Steps from each older version to the next; none yet (version 1 is the
// first). Step k takes a database of version k to k + 1.
void migrate_schema(Database& db, std::int64_t version) {
  // With kSchemaVersion at 1, a version that gets here is below 1, such as 0 in a file that has
  // the application_id but no user_version; no step starts from there.
  if (version < 1)
    throw CacheError("'" + db.path() + "' has format " + std::to_string(version) +
                     ", which no factorcheck wrote");
}

}  // namespace

void prepare_schema(Database& db) {
  db.exec("PRAGMA foreign_keys = ON");
  const std::int64_t id = db.number("PRAGMA application_id");
  const std::int64_t version = db.number("PRAGMA user_version");
  const std::int64_t objects = db.number("SELECT count(*) FROM sqlite_master");
  // A new SQLite file has 0 for both marks. The object count keeps an unmarked database that
  // already has tables from being taken for a new one.
  if (id == 0 && version == 0 && objects == 0) {
    Transaction made(db);
    db.exec(kTables);
    // Both marks live in the database header and are part of the transaction: a crash before the
    // commit leaves an empty database, which the next start sets up again.
    db.exec("PRAGMA application_id = " + std::to_string(kCacheApplicationId));
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    made.commit();
    return;
  }
  // The mark is tested before the version, since another program's user_version says nothing about
  // this format.
  if (id != kCacheApplicationId)
    throw CacheError("'" + db.path() + "' is not a factorcheck cache (an SQLite database of " +
                     "another kind); give another --cache folder");
  if (version > kSchemaVersion)
    throw CacheError("'" + db.path() + "' was made by a newer factorcheck (format " +
                     std::to_string(version) + "; this one reads up to " +
                     std::to_string(kSchemaVersion) + ")");
  if (version < kSchemaVersion) {
    Transaction step(db);
    migrate_schema(db, version);
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    step.commit();
  }
}

}  // namespace factor::check
