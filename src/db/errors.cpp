#include "db/errors.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

namespace brevane::db {

Error database_error(int extended_code, std::string_view message) {
  return Error{ErrorKind::database,
               fmt::format("error returned from database: (code: {}) {}", extended_code, message),
               extended_code};
}

Error database_error(sqlite3* db, int rc) {
  if (db == nullptr) return database_error(rc, sqlite3_errstr(rc));
  // The connection's own code is the extended one; the step's code may be the primary one.
  const int code = sqlite3_extended_errcode(db);
  return database_error(code != SQLITE_OK ? code : rc, sqlite3_errmsg(db));
}

namespace {

// The primary result code: the low byte of the extended one.
int primary_code(const Error& error) {
  return error.db_code & 0xff;
}

}  // namespace

bool is_busy(const Error& error) {
  const int primary = primary_code(error);
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool is_foreign_key_failure(const Error& error) {
  return error.db_code == SQLITE_CONSTRAINT_FOREIGNKEY;
}

bool concerns_only_the_statement(const Error& error) {
  if (error.kind == ErrorKind::decode || error.kind == ErrorKind::not_found) return true;
  const int primary = primary_code(error);
  return primary == SQLITE_CONSTRAINT || primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH ||
         primary == SQLITE_RANGE;
}

Error decode_error(int column, std::string_view what) {
  return make_error(ErrorKind::decode,
                    fmt::format("error occurred while decoding column {}: {}", column, what));
}

}  // namespace brevane::db
