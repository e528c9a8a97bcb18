#include "queries/tags.hpp"

#include <array>

namespace brevane::queries::tags {

Result<db::Outcome> delete_all(db::Connection& conn) {
  return conn.execute("DELETE FROM tags");
}

Result<std::vector<ValueCount>> get_values(db::Connection& conn, const std::string& project_id) {
  const std::array<db::Value, 1> binds{project_id};
  return conn.fetch_all<ValueCount>(
      "SELECT t.key, t.value, COUNT(ltm.log_id) as count FROM tags t JOIN log_tag_map ltm ON ltm.tag_id = t.id "
      "WHERE t.project_id = ? GROUP BY t.key, t.value ORDER BY t.key, t.value",
      binds, [](const db::Row& row) -> Result<ValueCount> {
        ValueCount out;
        BREVANE_TRY_ASSIGN(out.key, row.text(0));
        BREVANE_TRY_ASSIGN(out.value, row.text(1));
        BREVANE_TRY_ASSIGN(out.count, row.i64(2));
        return out;
      });
}

Result<db::Outcome> delete_by_project(db::Connection& conn, const std::string& project_id) {
  const std::array<db::Value, 1> binds{project_id};
  return conn.execute("DELETE FROM tags WHERE project_id = ?", binds);
}

Result<db::Outcome> delete_unused_of_project(db::Connection& conn, const std::string& project_id) {
  const std::array<db::Value, 1> binds{project_id};
  return conn.execute(
      "DELETE FROM tags WHERE project_id = ? AND id NOT IN (SELECT DISTINCT tag_id FROM log_tag_map)", binds);
}

Result<db::Outcome> delete_unused_of_bucket_project(db::Connection& conn, const std::string& bucket_id) {
  const std::array<db::Value, 1> binds{bucket_id};
  return conn.execute(
      "DELETE FROM tags WHERE project_id = (SELECT project_id FROM buckets WHERE id = ?) AND id NOT IN "
      "(SELECT DISTINCT tag_id FROM log_tag_map)",
      binds);
}

}  // namespace brevane::queries::tags
