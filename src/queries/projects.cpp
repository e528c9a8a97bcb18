#include "queries/projects.hpp"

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

Result<models::Project> project_from_row(const db::Row& row) {
  models::Project p;
  BREVANE_TRY_ASSIGN(p.id, row.text(0));
  BREVANE_TRY_ASSIGN(p.workspace_id, row.text(1));
  BREVANE_TRY_ASSIGN(p.name, row.text(2));
  BREVANE_TRY_ASSIGN(p.created_at, row.text(3));
  return p;
}

}  // namespace brevane::queries::projects
