/*
 * Reads and writes workspaces rows. workspace_from_row reads by column index, so the select list
 * in get_all must keep its order. Queries that can meet a NULL in a found row fetch a nested
 * optional, which keeps "no row" apart from "NULL value" until the function settles on a result.
 * Each update changes one column and also succeeds when the id matches no row.
 */
#include "queries/workspaces.hpp"

#include <array>

namespace brevane::queries::workspaces {

Result<std::string> get_default_id(db::Connection& conn) {
  BREVANE_TRY_ASSIGN(
      auto id, conn.fetch_optional<std::string>("SELECT id FROM workspaces WHERE is_default = 1 LIMIT 1", {},
                                                [](const db::Row& row) { return row.text(0); }));
  // The fallback applies only when the query worked and found nothing; a failed query returns its
  // error. The fallback id is not checked against the table.
  return id ? std::move(*id) : std::string(kDefaultId);
}

Result<models::Workspace> workspace_from_row(const db::Row& row) {
  models::Workspace w;
  BREVANE_TRY_ASSIGN(w.id, row.text(0));
  BREVANE_TRY_ASSIGN(w.name, row.text(1));
  // The icon is the one column here read as nullable, so a workspace without one keeps an empty
  // optional.
  BREVANE_TRY_ASSIGN(w.icon, row.opt_text(2));
  BREVANE_TRY_ASSIGN(w.position, row.i32(3));
  BREVANE_TRY_ASSIGN(const std::int32_t is_default, row.i32(4));
  BREVANE_TRY_ASSIGN(w.created_at, row.text(5));
  w.is_default = is_default == 1;
  return w;
}

Result<std::vector<models::Workspace>> get_all(db::Connection& conn) {
  return conn.fetch_all<models::Workspace>(
      "SELECT id, name, icon, position, is_default, created_at FROM workspaces ORDER BY position ASC", {},
      workspace_from_row);
}

Result<std::int32_t> max_position(db::Connection& conn) {
  BREVANE_TRY_ASSIGN(auto max, conn.fetch_optional<std::optional<std::int32_t>>(
                                   "SELECT MAX(position) FROM workspaces", {},
                                   [](const db::Row& row) { return row.opt_i32(0); }));
  // MAX without GROUP BY yields one row even for an empty table, holding NULL, so the inner
  // optional needs its own test. Positions 0, 3 and 5 give 5; an empty table gives 0, as does a
  // single workspace at position 0.
  return max && *max ? **max : 0;
}

Status insert(db::Connection& conn, const std::string& id, const std::string& name,
              const std::optional<std::string>& icon, std::int32_t position) {
  // An absent icon is bound as NULL, whereas update_icon takes a plain string and so cannot store
  // NULL again.
  const std::array<db::Value, 4> binds{id, name, icon ? db::Value(*icon) : db::Value(db::Null{}),
                                       std::int64_t{position}};
  BREVANE_TRY(conn.execute("INSERT INTO workspaces (id, name, icon, position) VALUES (?, ?, ?, ?)", binds));
  return {};
}

Status update_name(db::Connection& conn, const std::string& id, const std::string& name) {
  const std::array<db::Value, 2> binds{name, id};
  BREVANE_TRY(conn.execute("UPDATE workspaces SET name = ? WHERE id = ?", binds));
  return {};
}

Status update_icon(db::Connection& conn, const std::string& id, const std::string& icon) {
  const std::array<db::Value, 2> binds{icon, id};
  BREVANE_TRY(conn.execute("UPDATE workspaces SET icon = ? WHERE id = ?", binds));
  return {};
}

// Other rows keep their positions, so a reordering takes one call for each workspace that moves.
Status update_position(db::Connection& conn, const std::string& id, std::int32_t position) {
  const std::array<db::Value, 2> binds{std::int64_t{position}, id};
  BREVANE_TRY(conn.execute("UPDATE workspaces SET position = ? WHERE id = ?", binds));
  return {};
}

Result<std::optional<std::int32_t>> get_is_default(db::Connection& conn, const std::string& id) {
  const std::array<db::Value, 1> binds{id};
  BREVANE_TRY_ASSIGN(auto flag, conn.fetch_optional<std::optional<std::int32_t>>(
                                    "SELECT is_default FROM workspaces WHERE id = ?", binds,
                                    [](const db::Row& row) { return row.opt_i32(0); }));
  // The outer optional is empty only when the id has no row. A found row gives a value: NULL
  // becomes 0, and 1 stays 1.
  if (!flag) return std::optional<std::int32_t>{};
  return std::optional<std::int32_t>(flag->value_or(0));
}

// The default flag is not consulted here; get_is_default reads it, and can do so only before the
// row is gone.
Status delete_by_id(db::Connection& conn, const std::string& id) {
  const std::array<db::Value, 1> binds{id};
  BREVANE_TRY(conn.execute("DELETE FROM workspaces WHERE id = ?", binds));
  return {};
}

}  // namespace brevane::queries::workspaces
