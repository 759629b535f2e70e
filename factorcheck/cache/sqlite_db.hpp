// A thin hold on SQLite: one open database, its statements with their
// parameters bound by position, and transactions that roll back unless
// committed. Every failure throws CacheError with the database's file name
// and SQLite's reason, so that no caller checks a return code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace factor::check {

// A failure of the cache: its message, "--cache: " and then what, names
// the file and the reason.
class CacheError : public std::runtime_error {
 public:
  explicit CacheError(const std::string& what) : std::runtime_error("--cache: " + what) {}
};

class Database {
 public:
  // Opens path for reading and writing, made when missing; a symlink at
  // path is refused, not followed. Throws CacheError.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs sql, statements without results (the schema, pragmas that set).
  void exec(const std::string& sql);
  // The first column of the first row of sql, a number (a pragma's value).
  std::int64_t number(const std::string& sql);

  // The error of the last failed call, as CacheError: "'PATH': REASON".
  [[noreturn]] void fail(int code) const;

  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds parameter number (from 1).
  Statement& bind(int number, std::int64_t value);
  Statement& bind(int number, double value);
  Statement& bind(int number, std::string_view text);  // as TEXT
  Statement& bind_blob(int number, std::string_view bytes);
  Statement& bind_null(int number);

  // Steps once: true while a row is there to read, false when done.
  bool step();
  // Runs it to its end (a statement without rows), and makes it ready to
  // run again with other parameters.
  void run();
  void reset();

  // Column number (from 0) of the row the last step reached. text and
  // bytes are "" for NULL; is_null tells them apart.
  std::int64_t number(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool is_null(int column) const;
  // The column's storage class is a number (an INTEGER or REAL), as a
  // cache's row must hold where a figure goes.
  bool is_number(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() was called, so
// that an exception on the way leaves the database as it was.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace factor::check
