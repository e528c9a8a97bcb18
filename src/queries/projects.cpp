/*
 * Builds or runs the statements on the projects table. get_all only builds its query, and its two
 * column lists follow the order in which project_from_row reads by index, so these change
 * together. The other statements run at once on the given connection. The writes that return a
 * Status drop the affected-row count, so an id that matches no row still gives success.
 */
#include "queries/projects.hpp"

#include <array>

namespace brevane::queries::projects {

db::SqlBuilder get_all(const std::optional<std::string>& workspace_id) {
  if (workspace_id) {
    return db::SqlBuilder(
        "SELECT id, workspace_id, name, created_at FROM projects WHERE workspace_id = ? ORDER BY created_at "
        "ASC",
        {*workspace_id});
  }
  return db::SqlBuilder("SELECT id, workspace_id, name, created_at FROM projects ORDER BY created_at ASC");
}

// The first column that fails to read ends the function with its error, so a partly filled project
// is never returned.
Result<models::Project> project_from_row(const db::Row& row) {
  models::Project p;
  BREVANE_TRY_ASSIGN(p.id, row.text(0));
  BREVANE_TRY_ASSIGN(p.workspace_id, row.text(1));
  BREVANE_TRY_ASSIGN(p.name, row.text(2));
  BREVANE_TRY_ASSIGN(p.created_at, row.text(3));
  return p;
}

Status rename(db::Connection& conn, const models::ProjectId& id, const std::string& name) {
  const std::array<db::Value, 2> binds{name, id.value};
  BREVANE_TRY(conn.execute("UPDATE projects SET name = ? WHERE id = ?", binds));
  return {};
}

Status set_workspace(db::Connection& conn, const models::ProjectId& id, const std::string& workspace_id) {
  const std::array<db::Value, 2> binds{workspace_id, id.value};
  BREVANE_TRY(conn.execute("UPDATE projects SET workspace_id = ? WHERE id = ?", binds));
  return {};
}

Status delete_by_id(db::Connection& conn, const models::ProjectId& id) {
  const std::array<db::Value, 1> binds{id.value};
  BREVANE_TRY(conn.execute("DELETE FROM projects WHERE id = ?", binds));
  return {};
}

Result<db::Outcome> delete_all(db::Connection& conn) {
  return conn.execute("DELETE FROM projects");
}

// Absence has two levels: no project row gives an empty outer optional, while a row with a NULL
// retention gives a SettingsRow whose log_retention_days is empty.
Result<std::optional<SettingsRow>> get_settings(db::Connection& conn, const models::ProjectId& id) {
  const std::array<db::Value, 1> binds{id.value};
  return conn.fetch_optional<SettingsRow>(
      "SELECT log_retention_days, auto_delete_old_logs FROM projects WHERE id = ?", binds,
      [](const db::Row& row) -> Result<SettingsRow> {
        SettingsRow out;
        BREVANE_TRY_ASSIGN(out.log_retention_days, row.opt_i32(0));
        BREVANE_TRY_ASSIGN(const auto flag, row.opt_i32(1));
        out.auto_delete_old_logs = flag.value_or(0);
        return out;
      });
}

Status update_settings(db::Connection& conn, const models::ProjectId& id,
                       const std::optional<std::int32_t>& log_retention_days, bool auto_delete_old_logs) {
  // Order follows the placeholders: no retention with auto-delete on binds NULL, 1, id. Both
  // branches name db::Value because a conditional expression needs one common type.
  const std::array<db::Value, 3> binds{
      log_retention_days ? db::Value(std::int64_t{*log_retention_days}) : db::Value(db::Null{}),
      std::int64_t{auto_delete_old_logs ? 1 : 0}, id.value};
  BREVANE_TRY(
      conn.execute("UPDATE projects SET log_retention_days = ?, auto_delete_old_logs = ? WHERE id = ?", binds));
  return {};
}

}  // namespace brevane::queries::projects
