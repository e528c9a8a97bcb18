/*
 * Keeps each project's (key, value) pairs in tags, links them to logs through log_tag_map, and
 * counts logs per pair. Writing runs from upsert_log_tags through ensure_tag to link_log_tag, so a
 * pair has its id before a link refers to it. Both counting functions share value_count_of and so
 * must select key, value and count in that order. The unused-pair deletes judge by the links still
 * present, so they belong after the removal of logs or links.
 */
#include "queries/tags.hpp"

#include <array>
#include <optional>
#include <string>

namespace brevane::queries::tags {

Result<db::Outcome> delete_all(db::Connection& conn) {
  return conn.execute("DELETE FROM tags");
}

namespace {

Result<ValueCount> value_count_of(const db::Row& row) {
  ValueCount out;
  BREVANE_TRY_ASSIGN(out.key, row.text(0));
  BREVANE_TRY_ASSIGN(out.value, row.text(1));
  BREVANE_TRY_ASSIGN(out.count, row.i64(2));
  return out;
}

}  // namespace

// The inner join drops pairs without links, so a returned count is at least 1.
Result<std::vector<ValueCount>> get_values(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.fetch_all<ValueCount>(
      "SELECT t.key, t.value, COUNT(ltm.log_id) as count FROM tags t JOIN log_tag_map ltm ON ltm.tag_id = t.id "
      "WHERE t.project_id = ? GROUP BY t.key, t.value ORDER BY t.key, t.value",
      binds, value_count_of);
}

Result<std::vector<ValueCount>> get_values_in(db::Connection& conn, const models::ProjectId& project_id,
                                              std::optional<std::int64_t> above, std::int64_t up_to) {
  if (!above) {
    const std::array<db::Value, 2> binds{project_id.value, up_to};
    return conn.fetch_all<ValueCount>(
        "SELECT t.key, t.value, COUNT(ltm.log_id) FROM tags t JOIN log_tag_map ltm ON ltm.tag_id = t.id "
        "WHERE t.project_id = ? AND ltm.log_id <= ? GROUP BY t.key, t.value ORDER BY t.key, t.value",
        binds, value_count_of);
  }
  // The links first (CROSS JOIN keeps that order): a range of their primary key, then each one's pair.
  const std::array<db::Value, 3> binds{*above, up_to, project_id.value};
  // The lower bound is exclusive and the upper inclusive, so adjoining ranges count no log twice:
  // a call without a lower bound up to 100, then one above 100 up to 200, covers ids 101 to 200 in
  // the second.
  return conn.fetch_all<ValueCount>(
      "SELECT t.key, t.value, COUNT(*) FROM log_tag_map ltm CROSS JOIN tags t ON t.id = ltm.tag_id "
      "WHERE ltm.log_id > ? AND ltm.log_id <= ? AND t.project_id = ? GROUP BY t.key, t.value "
      "ORDER BY t.key, t.value",
      binds, value_count_of);
}

Result<db::Outcome> delete_by_project(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.execute("DELETE FROM tags WHERE project_id = ?", binds);
}

// The subquery spans the links of all projects. It relies on tag_id not being NULL there, since
// one NULL would make NOT IN match no row.
Result<db::Outcome> delete_unused_of_project(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.execute(
      "DELETE FROM tags WHERE project_id = ? AND id NOT IN (SELECT DISTINCT tag_id FROM log_tag_map)", binds);
}

// The project is looked up through the bucket row, so this must run while that row exists. Once it
// is gone the subquery yields NULL, the comparison matches nothing and no pair is deleted.
Result<db::Outcome> delete_unused_of_bucket_project(db::Connection& conn, const models::BucketId& bucket_id) {
  const std::array<db::Value, 1> binds{bucket_id.value};
  return conn.execute(
      "DELETE FROM tags WHERE project_id = (SELECT project_id FROM buckets WHERE id = ?) AND id NOT IN "
      "(SELECT DISTINCT tag_id FROM log_tag_map)",
      binds);
}

Result<EnsuredTag> ensure_tag(db::Connection& conn, const models::ProjectId& project_id, std::string_view key,
                              std::string_view value) {
  const db::Value pair[] = {project_id.value, std::string(key), std::string(value)};
  // Inserting before selecting spares a check for existence: a duplicate is ignored, and the
  // select finds the row in either case. The id comes from the select because an ignored insert
  // produces no new one.
  BREVANE_TRY_ASSIGN(
      const db::Outcome added,
      conn.execute("INSERT OR IGNORE INTO tags (project_id, key, value) VALUES (?, ?, ?)", pair));
  BREVANE_TRY_ASSIGN(
      const std::optional<std::int64_t> tag_id,
      conn.fetch_optional<std::int64_t>("SELECT id FROM tags WHERE project_id = ? AND key = ? AND value = ?",
                                        pair, [](const db::Row& row) { return row.i64(0); }));
  if (!tag_id) return make_error(ErrorKind::not_found, "no tag row after its insert");
  // A new pair affects one row and gives created = true; repeating the call affects none and gives
  // false with the same id.
  return EnsuredTag{*tag_id, added.rows_affected > 0};
}

// A link that conflicts with an existing row is skipped and still returns success.
Status link_log_tag(db::Connection& conn, const models::LogId& log_id, std::int64_t tag_id) {
  const db::Value link[] = {log_id.value, tag_id};
  BREVANE_TRY(conn.execute("INSERT OR IGNORE INTO log_tag_map (log_id, tag_id) VALUES (?, ?)", link));
  return {};
}

Result<bool> upsert_log_tags(db::Connection& conn, const models::ProjectId& project_id,
                             std::span<const TagPair> tags, const models::LogId& log_id) {
  bool created = false;
  for (const auto& [key, value] : tags) {
    BREVANE_TRY_ASSIGN(const EnsuredTag tag, ensure_tag(conn, project_id, key, value));
    // The flag is only ever raised: an existing, a new and another existing pair give true. If a
    // later statement fails, the caller gets the error instead of the flag, even when pairs were
    // created.
    if (tag.created) created = true;
    BREVANE_TRY(link_log_tag(conn, log_id, tag.id));
  }
  return created;
}

}  // namespace brevane::queries::tags
