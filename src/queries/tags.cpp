#include "queries/tags.hpp"

#include <optional>
#include <string>

namespace brevane::queries::tags {

Result<db::Outcome> delete_all(db::Connection& conn) {
  return conn.execute("DELETE FROM tags");
}

Result<bool> upsert_log_tags(db::Connection& conn, std::string_view project_id, std::span<const TagPair> tags,
                             std::int64_t log_id) {
  bool created = false;
  for (const auto& [key, value] : tags) {
    const db::Value pair[] = {std::string(project_id), std::string(key), std::string(value)};
    BREVANE_TRY_ASSIGN(const db::Outcome added,
                       conn.execute("INSERT OR IGNORE INTO tags (project_id, key, value) VALUES (?, ?, ?)", pair));
    if (added.rows_affected > 0) created = true;
    BREVANE_TRY_ASSIGN(const std::optional<std::int64_t> tag_id,
                       conn.fetch_optional<std::int64_t>(
                           "SELECT id FROM tags WHERE project_id = ? AND key = ? AND value = ?", pair,
                           [](const db::Row& row) { return row.i64(0); }));
    if (!tag_id) return make_error(ErrorKind::not_found, "no tag row after its insert");
    const db::Value link[] = {log_id, *tag_id};
    BREVANE_TRY(conn.execute("INSERT OR IGNORE INTO log_tag_map (log_id, tag_id) VALUES (?, ?)", link));
  }
  return created;
}

}  // namespace brevane::queries::tags
