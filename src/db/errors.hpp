#pragma once

#include <string_view>

#include "utils/result.hpp"

struct sqlite3;

namespace brevane::db {

constexpr auto kPoolTimedOut = "pool timed out while waiting for an open connection";

// "error returned from database: (code: 787) FOREIGN KEY constraint failed", with the extended code also
// in `db_code`, which the predicates below read.
[[nodiscard]] Error database_error(int extended_code, std::string_view message);
[[nodiscard]] Error database_error(sqlite3* db, int rc);

// Another connection holds the lock: waiting and trying again will do.
[[nodiscard]] bool is_busy(const Error& error);
// A foreign key that names a missing row.
[[nodiscard]] bool is_foreign_key_failure(const Error& error);
// The failure concerns only the values of the statement (a constraint, a type, a size), not the file or
// the transaction: other statements may still succeed.
[[nodiscard]] bool concerns_only_the_statement(const Error& error);

// A column that is NULL or holds another type than the reader expects.
[[nodiscard]] Error decode_error(int column, std::string_view what);

}  // namespace brevane::db
