#pragma once

#include <string_view>

#include "utils/result.hpp"

struct sqlite3;

namespace brevane::db {

constexpr auto kPoolTimedOut = "pool timed out while waiting for an open connection";

// "error returned from database: (code: 787) FOREIGN KEY constraint failed", with the extended code.
[[nodiscard]] Error database_error(int extended_code, std::string_view message);
[[nodiscard]] Error database_error(sqlite3* db, int rc);

// A column that is NULL or holds another type than the reader expects.
[[nodiscard]] Error decode_error(int column, std::string_view what);

}  // namespace brevane::db
