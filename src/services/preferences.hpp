#pragma once

#include <optional>
#include <string>

#include "db/connection.hpp"
#include "utils/result.hpp"

namespace brevane::services::preferences {

// Application-wide preferences by key; any key, opaque text values.
[[nodiscard]] Result<std::optional<std::string>> get(db::Connection& conn, const std::string& key);
[[nodiscard]] Status set(db::Connection& conn, const std::string& key, const std::string& value);

}  // namespace brevane::services::preferences
