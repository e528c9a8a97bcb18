#include "queries/workspaces.hpp"

namespace brevane::queries::workspaces {

Result<std::string> get_default_id(db::Connection& conn) {
  BREVANE_TRY_ASSIGN(
      auto id, conn.fetch_optional<std::string>("SELECT id FROM workspaces WHERE is_default = 1 LIMIT 1", {},
                                                [](const db::Row& row) { return row.text(0); }));
  return id ? std::move(*id) : std::string(kDefaultId);
}

Result<models::Workspace> workspace_from_row(const db::Row& row) {
  models::Workspace w;
  BREVANE_TRY_ASSIGN(w.id, row.text(0));
  BREVANE_TRY_ASSIGN(w.name, row.text(1));
  BREVANE_TRY_ASSIGN(w.icon, row.opt_text(2));
  BREVANE_TRY_ASSIGN(w.position, row.i32(3));
  BREVANE_TRY_ASSIGN(const std::int32_t is_default, row.i32(4));
  BREVANE_TRY_ASSIGN(w.created_at, row.text(5));
  w.is_default = is_default == 1;
  return w;
}

}  // namespace brevane::queries::workspaces
