/*
 * Reads, counts and deletes logs by combining the query layer with the planners and the count
 * cache. The paged reads share fetch_page, which steps through a cursor, while get_filtered first
 * has both planners choose how the SQL is to read and then fetches all rows at once. Deletions run
 * as separate statements on the caller's connection, and the first error is returned without
 * running the rest.
 */
#include "services/logs.hpp"

#include <algorithm>
#include <array>

#include "queries/logs.hpp"
#include "queries/projects.hpp"
#include "queries/tags.hpp"
#include "services/count_cache.hpp"
#include "services/scan_plan.hpp"
#include "services/tag_plan.hpp"

namespace brevane::services::logs {
namespace {

// Reads at most page size plus one rows; the extra row only tells that more exist.
Result<LogPage> fetch_page(db::Connection& conn, const db::SqlBuilder& sql, std::int64_t page_size) {
  // The size must not be negative here, since the cast would turn it into a huge count.
  const auto keep = static_cast<std::size_t>(page_size);
  BREVANE_TRY_ASSIGN(auto cursor, conn.query(sql.sql(), sql.binds()));
  LogPage page;
  // Reserves room for at most 1000 entries up front, and a larger page grows as rows arrive.
  page.logs.reserve(std::min<std::size_t>(keep, 1000));
  for (;;) {
    BREVANE_TRY_ASSIGN(const bool more, cursor.next());
    if (!more) break;
    // With a page size of 50, the 51st row sets has_more and is never converted; a size of 0 still
    // reports whether a row exists.
    if (page.logs.size() == keep) {
      page.has_more = true;
      break;
    }
    BREVANE_TRY_ASSIGN(auto entry, queries::logs::log_row_to_entry(cursor.row()));
    page.logs.push_back(std::move(entry));
  }
  return page;
}

}  // namespace

Result<LogPage> query_filtered(db::Connection& conn, const models::LogsQuery& query) {
  return fetch_page(conn, queries::logs::query_logs_filtered(query),
                    queries::logs::filtered_page_size(query.limit));
}

std::int64_t tail_limit(const std::optional<std::int64_t>& asked) {
  // 500 becomes 100, -5 stays -5, and an absent size becomes 20.
  return asked ? std::min(*asked, kTailMaxLimit) : kTailDefaultLimit;
}

Result<LogPage> query_tail(db::Connection& conn, std::int64_t limit, const std::optional<std::string>& level) {
  return fetch_page(conn, queries::logs::query_tail(limit, level), queries::logs::tail_page_size(limit));
}

Result<std::vector<models::LogEntry>> get_filtered(db::Connection& conn, const models::GetLogsParams& params) {
  // At most one of the two choices samples the table: the tag plan does so only with tag values to
  // match, the scan plan only for a message search without them.
  BREVANE_TRY_ASSIGN(const auto plan, tag_plan::choose(conn, params));
  BREVANE_TRY_ASSIGN(const auto read, scan_plan::choose(conn, params));
  const auto sql = queries::logs::get_filtered(params, plan, read);
  return conn.fetch_all<models::LogEntry>(sql.sql(), sql.binds(), queries::logs::log_row_to_entry);
}

Result<std::int64_t> count_filtered(db::Connection& conn, const models::GetLogCountParams& params) {
  return count_cache::count(conn, params);
}

Result<std::optional<models::LogEntry>> get_by_id(db::Connection& conn, const models::LogId& id) {
  return queries::logs::get_by_id(conn, id);
}

Status remove(db::Connection& conn, std::span<const models::LogId> ids) {
  return queries::logs::delete_by_ids(conn, ids);
}

Result<std::int64_t> clear(db::Connection& conn, const std::optional<models::ProjectId>& project_id,
                           const std::optional<models::BucketId>& bucket_id) {
  db::Outcome deleted;
  // The bucket wins when both ids are given, so the project's other buckets keep their logs.
  if (bucket_id) {
    BREVANE_TRY_ASSIGN(deleted, queries::logs::delete_by_bucket(conn, *bucket_id));
  } else if (project_id) {
    BREVANE_TRY_ASSIGN(deleted, queries::logs::delete_by_project(conn, *project_id));
  } else {
    BREVANE_TRY_ASSIGN(deleted, queries::logs::delete_all(conn));
  }
  // The project id spares finding the bucket's project. Only unused tags may go, because logs in
  // other buckets can still carry the rest.
  if (bucket_id && project_id) {
    BREVANE_TRY(queries::tags::delete_unused_of_project(conn, *project_id));
  } else if (bucket_id) {
    // Only the bucket's own project can have lost tag values here.
    BREVANE_TRY(queries::tags::delete_unused_of_bucket_project(conn, *bucket_id));
  } else if (project_id) {
    // No log of the project is left, so its tags can go without a check for use.
    BREVANE_TRY(queries::tags::delete_by_project(conn, *project_id));
  } else {
    BREVANE_TRY(queries::tags::delete_all(conn));
  }
  return deleted.rows_affected;
}

Result<std::int64_t> clear_all(db::Connection& conn) {
  BREVANE_TRY_ASSIGN(const auto deleted, queries::logs::delete_all(conn));
  return deleted.rows_affected;
}

Status clear_all_data(db::Connection& conn) {
  // Rows that hold another row's id go before it: filters carry a project id and projects a
  // workspace id, so workspaces are emptied last.
  BREVANE_TRY(conn.execute("DELETE FROM log_tag_map"));
  BREVANE_TRY(queries::tags::delete_all(conn));
  BREVANE_TRY(queries::logs::delete_all(conn));
  BREVANE_TRY(conn.execute("DELETE FROM filters"));
  BREVANE_TRY(conn.execute("DELETE FROM buckets"));
  BREVANE_TRY(queries::projects::delete_all(conn));
  BREVANE_TRY(conn.execute("DELETE FROM workspaces"));
  // New projects are placed in the default workspace, so one must exist again before the next log
  // of an unknown project is stored.
  const std::array<db::Value, 5> binds{std::string("default"), std::string("Unsorted"), db::Null{},
                                       std::int64_t{0}, std::int64_t{1}};
  BREVANE_TRY(conn.execute(
      "INSERT INTO workspaces (id, name, icon, position, is_default) VALUES (?, ?, ?, ?, ?)", binds));
  return {};
}

}  // namespace brevane::services::logs
