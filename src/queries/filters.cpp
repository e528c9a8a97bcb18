/*
 * Runs the SQL behind a project's saved filters and folders: one mapper turns a result row into a
 * model, and thin functions list, insert, rename, reconfigure and delete. No state is kept here,
 * and every value reaches SQLite as a bound parameter. An error from the connection goes straight
 * back to the caller.
 */
#include "queries/filters.hpp"

#include <array>

namespace brevane::queries::filters {

// Columns are read by position, so the SELECT in get_by_project must keep this exact order. The
// first column that fails to decode ends the mapping with its error.
Result<models::Filter> filter_from_row(const db::Row& row) {
  models::Filter f;
  BREVANE_TRY_ASSIGN(f.id, row.text(0));
  BREVANE_TRY_ASSIGN(f.project_id, row.text(1));
  BREVANE_TRY_ASSIGN(f.parent_id, row.opt_text(2));
  BREVANE_TRY_ASSIGN(f.type, row.text(3));
  BREVANE_TRY_ASSIGN(f.name, row.text(4));
  BREVANE_TRY_ASSIGN(const auto config, row.opt_text(5));
  BREVANE_TRY_ASSIGN(f.position, row.i32(6));
  if (config) f.filter_config = utils::JsonValue::parse(*config);
  return f;
}

Result<std::vector<models::Filter>> get_by_project(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.fetch_all<models::Filter>(
      "SELECT id, project_id, parent_id, type, name, filter_config, position FROM filters WHERE project_id = ? "
      "ORDER BY position ASC",
      binds, filter_from_row);
}

Result<std::int32_t> max_position(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  // MAX without GROUP BY gives one row even when nothing matches, holding NULL, hence the two
  // layers of optional: row, then value. Positions 1 and 4 give 4; a project without filters gives
  // 0, as does one whose only filter sits at 0.
  BREVANE_TRY_ASSIGN(auto max, conn.fetch_optional<std::optional<std::int32_t>>(
                                   "SELECT MAX(position) FROM filters WHERE project_id = ?", binds,
                                   [](const db::Row& row) { return row.opt_i32(0); }));
  return max && *max ? **max : 0;
}

Status insert(db::Connection& conn, const NewFilter& f) {
  const auto text_or_null = [](const std::optional<std::string>& v) {
    return v ? db::Value(*v) : db::Value(db::Null{});
  };
  // The order must match the column list of kInsert, as the placeholders carry no names.
  const std::array<db::Value, 7> binds{f.id,
                                       f.project_id.value,
                                       text_or_null(f.parent_id),
                                       f.type,
                                       f.name,
                                       text_or_null(f.filter_config),
                                       std::int64_t{f.position}};
  constexpr auto kInsert =
      "INSERT INTO filters (id, project_id, parent_id, type, name, filter_config, position) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)";
  BREVANE_TRY(conn.execute(kInsert, binds));
  return {};
}

Status update_name(db::Connection& conn, const std::string& id, const std::string& name) {
  // The name comes first because SET precedes WHERE. An id that matches no row changes nothing and
  // still counts as success.
  const std::array<db::Value, 2> binds{name, id};
  BREVANE_TRY(conn.execute("UPDATE filters SET name = ?, updated_at = CURRENT_TIMESTAMP WHERE id = ?", binds));
  return {};
}

Status update_config(db::Connection& conn, const std::string& id, const std::string& filter_config) {
  const std::array<db::Value, 2> binds{filter_config, id};
  BREVANE_TRY(
      conn.execute("UPDATE filters SET filter_config = ?, updated_at = CURRENT_TIMESTAMP WHERE id = ?", binds));
  return {};
}

Status delete_by_id(db::Connection& conn, const std::string& id) {
  const std::array<db::Value, 1> binds{id};
  BREVANE_TRY(conn.execute("DELETE FROM filters WHERE id = ?", binds));
  return {};
}

}  // namespace brevane::queries::filters
