#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/ids.hpp"
#include "models/project.hpp"
#include "models/project_settings.hpp"
#include "utils/result.hpp"

namespace brevane::services::projects {

// Every project (or those of one workspace), oldest first.
[[nodiscard]] Result<std::vector<models::Project>> list(db::Connection& conn,
                                                        const std::optional<std::string>& workspace_id = {});

inline constexpr auto kProjectNotFound = "Project not found";

[[nodiscard]] Status rename(db::Connection& conn, const models::ProjectId& project_id, const std::string& name);
[[nodiscard]] Status move_to_workspace(db::Connection& conn, const models::ProjectId& project_id,
                                       const std::string& workspace_id);
// The project's buckets, filters, logs and tags go with it.
[[nodiscard]] Status remove(db::Connection& conn, const models::ProjectId& project_id);
// "Project not found" when there is no such project.
[[nodiscard]] Result<models::ProjectSettings> get_settings(db::Connection& conn,
                                                           const models::ProjectId& project_id);
[[nodiscard]] Status update_settings(db::Connection& conn, const models::ProjectId& project_id,
                                     const std::optional<std::int32_t>& log_retention_days,
                                     bool auto_delete_old_logs);

// Makes sure the project exists: a new one is named by its id, goes into the default workspace and gets
// the saved filter "All Logs". Tells whether this call created it. A failing statement ends it at once;
// rows already written stay.
[[nodiscard]] Result<bool> ensure_exists(db::Connection& conn, const models::ProjectId& project_id);

}  // namespace brevane::services::projects
