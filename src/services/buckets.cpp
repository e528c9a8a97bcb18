/*
 * Answers bucket requests by handing them to the query code or to facet_counts on the caller's
 * connection, and passes the result or error back as it is. Nothing is kept here between calls.
 */
#include "services/buckets.hpp"

#include "queries/buckets.hpp"
#include "services/facet_counts.hpp"

namespace brevane::services::buckets {

Result<std::vector<models::Bucket>> list(db::Connection& conn, const models::ProjectId& project_id) {
  // One builder supplies both the statement and its binds, so the two stay matched;
  // bucket_from_row turns a row into a Bucket.
  const auto sql = queries::buckets::get_by_project(project_id);
  return conn.fetch_all<models::Bucket>(sql.sql(), sql.binds(), queries::buckets::bucket_from_row);
}

Result<std::vector<models::BucketSettings>> get_settings(db::Connection& conn,
                                                         const models::ProjectId& project_id) {
  return queries::buckets::get_settings(conn, project_id);
}

Status update_settings(db::Connection& conn, const models::BucketId& bucket_id,
                       const std::optional<std::int32_t>& log_retention_days) {
  return queries::buckets::update_settings(conn, bucket_id, log_retention_days);
}

Result<std::vector<std::pair<models::BucketId, std::int64_t>>> log_counts(db::Connection& conn,
                                                                          const models::ProjectId& project_id) {
  // The counts come from facet_counts, not from the bucket queries the other functions use.
  return facet_counts::bucket_counts(conn, project_id);
}

Status remove(db::Connection& conn, const models::BucketId& bucket_id) {
  return queries::buckets::delete_by_id(conn, bucket_id);
}

}  // namespace brevane::services::buckets
