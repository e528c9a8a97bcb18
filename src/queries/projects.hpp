#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/connection.hpp"
#include "db/sql_builder.hpp"
#include "models/project.hpp"
#include "utils/result.hpp"

namespace brevane::queries::projects {

// Projects oldest first, of one workspace when an id is given.
[[nodiscard]] db::SqlBuilder get_all(const std::optional<std::string>& workspace_id);

// A row of "id, workspace_id, name, created_at".
[[nodiscard]] Result<models::Project> project_from_row(const db::Row& row);

}  // namespace brevane::queries::projects
