// SQLite's C interface behind a few classes: each call's code checked once,
// here, and turned into a CacheError that names the file.
#include "sqlite_db.hpp"

#include <sqlite3.h>

namespace factor::check {

#ifndef SQLITE_OPEN_NOFOLLOW
// SQLite before 3.31 has no such flag; the caller's lstat is then the guard.
#define SQLITE_OPEN_NOFOLLOW 0
#endif

Database::Database(const std::string& path) : path_(path) {
  const int code =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (code != SQLITE_OK) fail(code);
  // From here on calls return extended codes; SQLITE_OK, SQLITE_ROW and SQLITE_DONE stay as they
  // are, so the comparisons below still hold.
  sqlite3_extended_result_codes(db_, 1);
  // In milliseconds: a locked database is retried for up to 5 s before the call fails as a
  // CacheError.
  sqlite3_busy_timeout(db_, 5000);  // a teacher's query that reads it meanwhile
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::fail(int code) const {
  // The connection's message describes its latest call, so fail must come before any other call on
  // the handle. Without a handle only the code can be explained.
  const char* reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  if (code == SQLITE_NOTADB) reason = "not a database (damaged, or another kind of file)";
  throw CacheError("'" + path_ + "': " + reason);
}

void Database::exec(const std::string& sql) {
  const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) fail(code);
}

std::int64_t Database::number(const std::string& sql) {
  Statement s(*this, sql.c_str());
  // No row also gives 0, so a caller can't tell it from a stored 0.
  return s.step() ? s.number(0) : 0;
}

Statement::Statement(Database& db, const char* sql) : db_(db) {
  // Only the first statement in sql is compiled; the tail pointer is not asked for.
  const int code = sqlite3_prepare_v2(db.handle(), sql, -1, &statement_, nullptr);
  if (code != SQLITE_OK) db.fail(code);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int number, std::int64_t value) {
  const int code = sqlite3_bind_int64(statement_, number, value);
  if (code != SQLITE_OK) db_.fail(code);
  return *this;
}

Statement& Statement::bind(int number, double value) {
  const int code = sqlite3_bind_double(statement_, number, value);
  if (code != SQLITE_OK) db_.fail(code);
  return *this;
}

Statement& Statement::bind(int number, std::string_view text) {
  // The explicit size keeps embedded NUL bytes, and SQLITE_TRANSIENT makes SQLite copy the text,
  // so a temporary may be passed.
  const int code = sqlite3_bind_text64(statement_, number, text.data(), text.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) db_.fail(code);
  return *this;
}

Statement& Statement::bind_blob(int number, std::string_view bytes) {
  // A zero-length blob, not NULL, for an empty stream.
  const int code = bytes.empty() ? sqlite3_bind_zeroblob(statement_, number, 0)
                                 : sqlite3_bind_blob64(statement_, number, bytes.data(),
                                                       bytes.size(), SQLITE_TRANSIENT);
  if (code != SQLITE_OK) db_.fail(code);
  return *this;
}

Statement& Statement::bind_null(int number) {
  const int code = sqlite3_bind_null(statement_, number);
  if (code != SQLITE_OK) db_.fail(code);
  return *this;
}

bool Statement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // fail never returns, so no value is needed here.
  db_.fail(code);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  sqlite3_reset(statement_);
  // A reset alone keeps the old values; clearing them makes a forgotten bind NULL instead of the
  // previous row's value.
  sqlite3_clear_bindings(statement_);
}

// SQLite converts silently: NULL reads as 0 and the text "12ab" as 12, hence is_number.
std::int64_t Statement::number(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double Statement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string Statement::text(int column) const {
  // Fetch the pointer before the size, and copy: the bytes last only until the next step or reset.
  // A zero-length blob also gives a null pointer.
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr
             ? std::string()
             : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// Ask before reading the column, as a conversion leaves its type undefined. A REAL passes too, and
// number would cut 3.9 to 3.
bool Statement::is_number(int column) const {
  const int type = sqlite3_column_type(statement_, column);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Taking the write lock at once puts any wait here, not at the first write midway.
Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // Not through exec, whose exception would end the program in a destructor.
  if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Reached only if COMMIT succeeded; otherwise the destructor still rolls back.
  done_ = true;
}

}  // namespace factor::check
