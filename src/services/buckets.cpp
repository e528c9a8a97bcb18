#include "services/buckets.hpp"

#include "queries/buckets.hpp"

namespace brevane::services::buckets {

Result<std::vector<models::Bucket>> list(db::Connection& conn, std::string_view project_id) {
  const auto sql = queries::buckets::get_by_project(project_id);
  return conn.fetch_all<models::Bucket>(sql.sql(), sql.binds(), queries::buckets::bucket_from_row);
}

}  // namespace brevane::services::buckets
