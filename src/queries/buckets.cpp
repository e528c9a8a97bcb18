/*
 * Holds the SQL for buckets and for counting their logs, with values bound to placeholders and
 * rows read by column position. Most functions run at once on the connection they are given, while
 * the project's bucket list is returned as a builder for the caller to run. A bucket's id is made
 * from its project id and name, which lets `ensure_exists` look it up directly and insert it only
 * when it is not found.
 */
#include "queries/buckets.hpp"

#include <array>

#include <string>

#include <fmt/format.h>

namespace brevane::queries::buckets {

// The same pair gives the same id each time: project p1 and name errors make p1:errors.
models::BucketId id_of(const models::ProjectId& project_id, std::string_view name) {
  return models::BucketId{fmt::format("{}:{}", project_id.value, name)};
}

db::SqlBuilder get_by_project(const models::ProjectId& project_id) {
  return db::SqlBuilder(
      "SELECT id, project_id, name, created_at FROM buckets WHERE project_id = ? ORDER BY created_at ASC",
      {project_id.value});
}

// The indexes follow the column list in `get_by_project`; a change to one needs the same change in
// the other.
Result<models::Bucket> bucket_from_row(const db::Row& row) {
  models::Bucket b;
  BREVANE_TRY_ASSIGN(b.id, row.text(0));
  BREVANE_TRY_ASSIGN(b.project_id, row.text(1));
  BREVANE_TRY_ASSIGN(b.name, row.text(2));
  BREVANE_TRY_ASSIGN(b.created_at, row.text(3));
  return b;
}

Result<std::vector<models::BucketSettings>> get_settings(db::Connection& conn,
                                                         const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.fetch_all<models::BucketSettings>(
      "SELECT id, name, log_retention_days FROM buckets WHERE project_id = ? ORDER BY created_at ASC", binds,
      [](const db::Row& row) -> Result<models::BucketSettings> {
        models::BucketSettings out;
        BREVANE_TRY_ASSIGN(out.bucket_id, row.text(0));
        BREVANE_TRY_ASSIGN(out.name, row.text(1));
        // The column may be NULL, which is read as no setting rather than as a failure.
        BREVANE_TRY_ASSIGN(out.log_retention_days, row.opt_i32(2));
        return out;
      });
}

Status update_settings(db::Connection& conn, const models::BucketId& bucket_id,
                       const std::optional<std::int32_t>& log_retention_days) {
  // The order follows the placeholders: the setting first, then the id. A present value is widened
  // to 64 bits for the bind.
  const std::array<db::Value, 2> binds{
      log_retention_days ? db::Value(std::int64_t{*log_retention_days}) : db::Value(db::Null{}),
      bucket_id.value};
  BREVANE_TRY(conn.execute("UPDATE buckets SET log_retention_days = ? WHERE id = ?", binds));
  return {};
}

namespace {

using BucketCount = std::pair<models::BucketId, std::int64_t>;

// Shared by the count queries, which must therefore select the bucket id first and the count
// second.
Result<BucketCount> bucket_count_of(const db::Row& row) {
  BucketCount out;
  BREVANE_TRY_ASSIGN(out.first.value, row.text(0));
  BREVANE_TRY_ASSIGN(out.second, row.i64(1));
  return out;
}

}  // namespace

Result<std::vector<BucketCount>> log_counts(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.fetch_all<BucketCount>(
      "SELECT bucket_id, COUNT(*) FROM logs WHERE project_id = ? GROUP BY bucket_id", binds, bucket_count_of);
}

Result<std::vector<BucketCount>> log_counts_in(db::Connection& conn, const models::ProjectId& project_id,
                                               std::optional<std::int64_t> above, std::int64_t up_to) {
  // With no lower bound the project filter does the narrowing, and the choice of index is left to
  // the database.
  if (!above) {
    const std::array<db::Value, 2> binds{project_id.value, up_to};
    return conn.fetch_all<BucketCount>(
        "SELECT bucket_id, COUNT(*) FROM logs WHERE project_id = ? AND id <= ? GROUP BY bucket_id", binds,
        bucket_count_of);
  }
  // The bounds come first here and the project last, unlike the branch above. In SQLite, NOT
  // INDEXED rules out secondary indexes but still allows a lookup by rowid. The lower bound is
  // exclusive: above 100 and up to 150 counts ids 101 to 150, so passing the last `up_to` as the
  // next `above` counts no log twice.
  const std::array<db::Value, 3> binds{*above, up_to, project_id.value};
  return conn.fetch_all<BucketCount>(
      "SELECT bucket_id, COUNT(*) FROM logs NOT INDEXED WHERE id > ? AND id <= ? AND project_id = ? "
      "GROUP BY bucket_id",
      binds, bucket_count_of);
}

Status delete_by_id(db::Connection& conn, const models::BucketId& bucket_id) {
  const std::array<db::Value, 1> binds{bucket_id.value};
  BREVANE_TRY(conn.execute("DELETE FROM buckets WHERE id = ?", binds));
  return {};
}

Result<EnsuredBucket> ensure_exists(db::Connection& conn, const models::ProjectId& project_id,
                                    std::string_view name) {
  EnsuredBucket out{id_of(project_id, name), false};
  const db::Value id_bind[] = {out.id.value};
  // Only the presence of a row matters, so the reader ignores its content and returns true.
  BREVANE_TRY_ASSIGN(auto found,
                     conn.fetch_optional<bool>("SELECT 1 FROM buckets WHERE id = ?", id_bind,
                                               [](const db::Row&) -> Result<bool> { return true; }));
  if (found) return out;
  BREVANE_TRY(insert(conn, out.id, project_id, name));
  // Set after the insert has succeeded; a failed insert returns its error instead.
  out.created = true;
  return out;
}

Status insert(db::Connection& conn, const models::BucketId& bucket_id, const models::ProjectId& project_id,
              std::string_view name) {
  // The columns not named in the statement, `created_at` among them, take their defaults from the
  // table.
  const db::Value binds[] = {bucket_id.value, project_id.value, std::string(name)};
  BREVANE_TRY(conn.execute("INSERT INTO buckets (id, project_id, name) VALUES (?, ?, ?)", binds));
  return {};
}

}  // namespace brevane::queries::buckets
