#include "services/projects.hpp"

#include "queries/projects.hpp"

namespace brevane::services::projects {

Result<std::vector<models::Project>> list(db::Connection& conn,
                                          const std::optional<std::string>& workspace_id) {
  const auto sql = queries::projects::get_all(workspace_id);
  return conn.fetch_all<models::Project>(sql.sql(), sql.binds(), queries::projects::project_from_row);
}

}  // namespace brevane::services::projects
