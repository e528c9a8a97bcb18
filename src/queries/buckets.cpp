#include "queries/buckets.hpp"

#include <string>

namespace brevane::queries::buckets {

db::SqlBuilder get_by_project(std::string_view project_id) {
  return db::SqlBuilder(
      "SELECT id, project_id, name, created_at FROM buckets WHERE project_id = ? ORDER BY created_at ASC",
      {std::string(project_id)});
}

Result<models::Bucket> bucket_from_row(const db::Row& row) {
  models::Bucket b;
  BREVANE_TRY_ASSIGN(b.id, row.text(0));
  BREVANE_TRY_ASSIGN(b.project_id, row.text(1));
  BREVANE_TRY_ASSIGN(b.name, row.text(2));
  BREVANE_TRY_ASSIGN(b.created_at, row.text(3));
  return b;
}

}  // namespace brevane::queries::buckets
