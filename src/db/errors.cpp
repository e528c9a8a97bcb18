#include "db/errors.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

namespace brevane::db {

Error database_error(int extended_code, std::string_view message) {
  return make_error(ErrorKind::database,
                    fmt::format("error returned from database: (code: {}) {}", extended_code, message));
}

Error database_error(sqlite3* db, int rc) {
  if (db == nullptr) return database_error(rc, sqlite3_errstr(rc));
  // The connection's own code is the extended one; the step's code may be the primary one.
  const int code = sqlite3_extended_errcode(db);
  return database_error(code != SQLITE_OK ? code : rc, sqlite3_errmsg(db));
}

Error decode_error(int column, std::string_view what) {
  return make_error(ErrorKind::decode,
                    fmt::format("error occurred while decoding column {}: {}", column, what));
}

}  // namespace brevane::db
