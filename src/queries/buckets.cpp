#include "queries/buckets.hpp"

#include <string>

#include <fmt/format.h>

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

Result<EnsuredBucket> ensure_exists(db::Connection& conn, std::string_view project_id, std::string_view name) {
  EnsuredBucket out{fmt::format("{}:{}", project_id, name), false};
  const db::Value id_bind[] = {out.id};
  BREVANE_TRY_ASSIGN(auto found, conn.fetch_optional<bool>("SELECT 1 FROM buckets WHERE id = ?", id_bind,
                                                           [](const db::Row&) -> Result<bool> { return true; }));
  if (found) return out;
  BREVANE_TRY(insert(conn, out.id, project_id, name));
  out.created = true;
  return out;
}

Status insert(db::Connection& conn, std::string_view bucket_id, std::string_view project_id,
              std::string_view name) {
  const db::Value binds[] = {std::string(bucket_id), std::string(project_id), std::string(name)};
  BREVANE_TRY(conn.execute("INSERT INTO buckets (id, project_id, name) VALUES (?, ?, ?)", binds));
  return {};
}

}  // namespace brevane::queries::buckets
