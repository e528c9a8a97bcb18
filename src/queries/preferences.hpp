#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/connection.hpp"
#include "utils/result.hpp"

namespace brevane::queries::preferences {

// The value stored under the key, or nothing when the key has no row.
[[nodiscard]] Result<std::optional<std::string>> get(db::Connection& conn, std::string_view key);

// Inserts the row or replaces the value of an existing one, in one statement.
[[nodiscard]] Status set(db::Connection& conn, std::string_view key, std::string_view value);

}  // namespace brevane::queries::preferences
