/*
 * Passes reads and writes of preferences straight to the query layer and returns its result or
 * error unchanged.
 */
#include "services/preferences.hpp"

#include "queries/preferences.hpp"

namespace brevane::services::preferences {

Result<std::optional<std::string>> get(db::Connection& conn, const std::string& key) {
  return queries::preferences::get(conn, key);
}

Status set(db::Connection& conn, const std::string& key, const std::string& value) {
  return queries::preferences::set(conn, key, value);
}

}  // namespace brevane::services::preferences
