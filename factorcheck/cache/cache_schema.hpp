// The cache's format: one SQLite database, DIR/cache.sqlite, marked as
// ours by its application_id and versioned by its user_version. A file
// with another mark, or a newer version, is refused by name.
//
//   grading      one row: a random identity (what marks a --keep-runs
//                folder as this cache's), the settings (the program and the options that
//                change the cases or the verdicts), the seed, the
//                calibration, the digest of the cases with their answers
//                and limits (cases_digest), and how many gradings used it
//   cases        per case in order (number from 1): its name, kind, seed,
//                open points, description and input; the reference's
//                output, error stream, status, CPU time and peak memory;
//                the straightforward method's time and the case's limits
//   submissions  per result key (the hash of the bytes that were built and
//                ran, the command, the language row, the cases and
//                factorcheck's own bytes): the id and name the reports
//                gave it, its language, its verdict and points in the
//                grading that last listed it, its build's messages, when
//                it ran, and the digest of its rows, checked on reading
//   runs         per submission and case: what the run did (status,
//                signal, limits hit, times, memory, the kept bytes of both
//                streams and how many were dropped) and its verdict
//   latest       a view: each id's submission of the latest grading
//
// Version 1 is the first. A change of the schema raises kSchemaVersion and
// adds a step from the version before to migrate_schema, run in one
// transaction when an older file is opened (docs/design.md, "The cache").
#pragma once

#include <cstdint>

#include "sqlite_db.hpp"

namespace factor::check {

inline constexpr const char* kCacheFileName = "cache.sqlite";
// "FcK1" as a big-endian 32-bit number: `PRAGMA application_id` of ours.
inline constexpr std::int32_t kCacheApplicationId = 0x46634b31;
inline constexpr std::int64_t kSchemaVersion = 1;

// Makes the tables of a new, empty database and marks it, or checks that
// an existing one is ours and of a version this program reads (migrating an
// older one). Throws CacheError naming the file.
void prepare_schema(Database& db);

}  // namespace factor::check
