#include "services/projects.hpp"

#include <fmt/format.h>

#include "queries/projects.hpp"
#include "queries/workspaces.hpp"
#include "utils/uuid.hpp"

namespace brevane::services::projects {

Result<std::vector<models::Project>> list(db::Connection& conn,
                                          const std::optional<std::string>& workspace_id) {
  const auto sql = queries::projects::get_all(workspace_id);
  return conn.fetch_all<models::Project>(sql.sql(), sql.binds(), queries::projects::project_from_row);
}

Result<bool> ensure_exists(db::Connection& conn, std::string_view project_id) {
  const db::Value id_bind[] = {std::string(project_id)};
  BREVANE_TRY_ASSIGN(auto found, conn.fetch_optional<bool>("SELECT 1 FROM projects WHERE id = ?", id_bind,
                                                           [](const db::Row&) -> Result<bool> { return true; }));
  if (found) return false;
  BREVANE_TRY_ASSIGN(const std::string workspace_id, queries::workspaces::get_default_id(conn));
  const db::Value project[] = {std::string(project_id), workspace_id, std::string(project_id)};
  BREVANE_TRY(conn.execute("INSERT INTO projects (id, workspace_id, name) VALUES (?, ?, ?)", project));
  const db::Value filter[] = {fmt::format("filter-{}", utils::new_uuid_v4()), std::string(project_id)};
  BREVANE_TRY(conn.execute(
      "INSERT INTO filters (id, project_id, type, name, position) VALUES (?, ?, 'filter', 'All Logs', 0)",
      filter));
  return true;
}

}  // namespace brevane::services::projects
