/*
 * Reads and writes single app_preferences rows by key. Both functions bind owned copies of their
 * string views to a fixed statement and hand a database error back to the caller.
 */
#include "queries/preferences.hpp"

#include <array>

namespace brevane::queries::preferences {
namespace {

constexpr auto kGet = "SELECT value FROM app_preferences WHERE key = ?";
// ON CONFLICT(key) needs a unique constraint on key; without one SQLite rejects the statement.
constexpr auto kSet =
    "INSERT INTO app_preferences (key, value) VALUES (?, ?)\n"
    "         ON CONFLICT(key) DO UPDATE SET value = excluded.value";

}  // namespace

Result<std::optional<std::string>> get(db::Connection& conn, std::string_view key) {
  const std::array<db::Value, 1> binds{std::string(key)};
  return conn.fetch_optional<std::string>(kGet, binds, [](const db::Row& row) { return row.text(0); });
}

Status set(db::Connection& conn, std::string_view key, std::string_view value) {
  const std::array<db::Value, 2> binds{std::string(key), std::string(value)};
  BREVANE_TRY(conn.execute(kSet, binds));
  return {};
}

}  // namespace brevane::queries::preferences
