#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.hpp"
#include "db/sql_builder.hpp"
#include "models/ids.hpp"
#include "models/project.hpp"
#include "utils/result.hpp"

namespace brevane::queries::projects {

// Projects oldest first, of one workspace when an id is given.
[[nodiscard]] db::SqlBuilder get_all(const std::optional<std::string>& workspace_id);

// A row of "id, workspace_id, name, created_at".
[[nodiscard]] Result<models::Project> project_from_row(const db::Row& row);

// The two retention columns of a project: log_retention_days and auto_delete_old_logs (NULL reading as 0).
struct SettingsRow {
  std::optional<std::int32_t> log_retention_days;
  std::int32_t auto_delete_old_logs = 0;
};

[[nodiscard]] Status rename(db::Connection& conn, const models::ProjectId& id, const std::string& name);
// Refused by the foreign key (code 787) when the workspace does not exist.
[[nodiscard]] Status set_workspace(db::Connection& conn, const models::ProjectId& id,
                                   const std::string& workspace_id);
// The project's buckets, filters, logs and tags go with it (ON DELETE CASCADE).
[[nodiscard]] Status delete_by_id(db::Connection& conn, const models::ProjectId& id);
// Every project; with the tables that refer to it already empty, no cascade has work left.
[[nodiscard]] Result<db::Outcome> delete_all(db::Connection& conn);
[[nodiscard]] Result<std::optional<SettingsRow>> get_settings(db::Connection& conn,
                                                              const models::ProjectId& id);
// Writes both columns; an absent retention stores NULL.
[[nodiscard]] Status update_settings(db::Connection& conn, const models::ProjectId& id,
                                     const std::optional<std::int32_t>& log_retention_days,
                                     bool auto_delete_old_logs);

}  // namespace brevane::queries::projects
