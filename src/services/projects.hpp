#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "models/project.hpp"
#include "utils/result.hpp"

namespace brevane::services::projects {

// Every project (or those of one workspace), oldest first.
[[nodiscard]] Result<std::vector<models::Project>> list(db::Connection& conn,
                                                        const std::optional<std::string>& workspace_id = {});

}  // namespace brevane::services::projects
