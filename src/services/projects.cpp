/*
 * Lists, changes and removes projects, mostly by handing the call to the query layer. Reading
 * settings adds a not-found error for a missing row, and ensure_exists creates a project on demand
 * together with its first filter. Nothing here opens a transaction, so grouping several statements
 * is up to the caller.
 */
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

Status rename(db::Connection& conn, const models::ProjectId& project_id, const std::string& name) {
  return queries::projects::rename(conn, project_id, name);
}

Status move_to_workspace(db::Connection& conn, const models::ProjectId& project_id,
                         const std::string& workspace_id) {
  return queries::projects::set_workspace(conn, project_id, workspace_id);
}

Status remove(db::Connection& conn, const models::ProjectId& project_id) {
  return queries::projects::delete_by_id(conn, project_id);
}

Result<models::ProjectSettings> get_settings(db::Connection& conn, const models::ProjectId& project_id) {
  BREVANE_TRY_ASSIGN(const auto row, queries::projects::get_settings(conn, project_id));
  // A missing row is told apart from a failed query, which has already returned its own error
  // above.
  if (!row) return make_error(ErrorKind::not_found, kProjectNotFound);
  // The flag is stored as a number, and only exactly 1 counts as on.
  return models::ProjectSettings{project_id.value, row->log_retention_days, row->auto_delete_old_logs == 1};
}

Status update_settings(db::Connection& conn, const models::ProjectId& project_id,
                       const std::optional<std::int32_t>& log_retention_days, bool auto_delete_old_logs) {
  return queries::projects::update_settings(conn, project_id, log_retention_days, auto_delete_old_logs);
}

// A caller that needs the project and its filter both or not at all must run this inside a
// transaction.
Result<bool> ensure_exists(db::Connection& conn, const models::ProjectId& project_id) {
  const db::Value id_bind[] = {project_id.value};
  BREVANE_TRY_ASSIGN(auto found,
                     conn.fetch_optional<bool>("SELECT 1 FROM projects WHERE id = ?", id_bind,
                                               [](const db::Row&) -> Result<bool> { return true; }));
  // An existing project is left as it is, even if its "All Logs" filter has been deleted since.
  if (found) return false;
  BREVANE_TRY_ASSIGN(const std::string workspace_id, queries::workspaces::get_default_id(conn));
  // The id is bound twice, as id and as name: project "web" is first shown as "web".
  const db::Value project[] = {project_id.value, workspace_id, project_id.value};
  BREVANE_TRY(conn.execute("INSERT INTO projects (id, workspace_id, name) VALUES (?, ?, ?)", project));
  // The fresh UUID keeps filter ids apart, as each new project gets a filter of the same name.
  const db::Value filter[] = {fmt::format("filter-{}", utils::new_uuid_v4()), project_id.value};
  BREVANE_TRY(conn.execute(
      "INSERT INTO filters (id, project_id, type, name, position) VALUES (?, ?, 'filter', 'All Logs', 0)",
      filter));
  return true;
}

}  // namespace brevane::services::projects
