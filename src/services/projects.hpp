#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/project.hpp"
#include "utils/result.hpp"

namespace brevane::services::projects {

// Every project (or those of one workspace), oldest first.
[[nodiscard]] Result<std::vector<models::Project>> list(db::Connection& conn,
                                                        const std::optional<std::string>& workspace_id = {});

// Makes sure the project exists: a new one is named by its id, goes into the default workspace and gets
// the saved filter "All Logs". Tells whether this call created it. A failing statement ends it at once;
// rows already written stay.
[[nodiscard]] Result<bool> ensure_exists(db::Connection& conn, std::string_view project_id);

}  // namespace brevane::services::projects
