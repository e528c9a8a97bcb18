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

int sqlite_code(const Error& error) {
  if (error.kind != ErrorKind::database) return 0;
  constexpr std::string_view kMarker = "(code: ";
  const std::string_view text = error.text;
  const auto at = text.find(kMarker);
  if (at == std::string_view::npos) return 0;
  int code = 0;
  for (std::size_t i = at + kMarker.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    code = code * 10 + (text[i] - '0');
  return code;
}

bool is_busy(const Error& error) {
  const int primary = sqlite_code(error) & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool is_foreign_key_failure(const Error& error) {
  return sqlite_code(error) == SQLITE_CONSTRAINT_FOREIGNKEY;
}

bool concerns_only_the_statement(const Error& error) {
  if (error.kind == ErrorKind::decode || error.kind == ErrorKind::not_found) return true;
  const int primary = sqlite_code(error) & 0xff;
  return primary == SQLITE_CONSTRAINT || primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH ||
         primary == SQLITE_RANGE;
}

Error decode_error(int column, std::string_view what) {
  return make_error(ErrorKind::decode,
                    fmt::format("error occurred while decoding column {}: {}", column, what));
}

}  // namespace brevane::db
