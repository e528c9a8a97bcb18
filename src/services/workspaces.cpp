/*
 * Keeps the workspace rules on top of the queries: ids and positions for new rows, and the guard
 * on the default workspace. A failing query ends the method with its error, so each later step may
 * rely on the earlier ones having succeeded. Only reorder opens a transaction of its own.
 */
#include "services/workspaces.hpp"

#include <limits>

#include <fmt/format.h>

#include "db/transaction.hpp"
#include "queries/workspaces.hpp"
#include "utils/rfc3339.hpp"
#include "utils/uuid.hpp"

namespace brevane::services::workspaces {

Result<std::vector<models::Workspace>> list(db::Connection& conn) {
  return queries::workspaces::get_all(conn);
}

Result<models::Workspace> create(db::Connection& conn, const std::string& name,
                                 const std::optional<std::string>& icon) {
  models::Workspace w;
  w.id = fmt::format("workspace-{}", utils::new_uuid_v4());
  // The new workspace goes last: a highest position of 4 gives 5.
  BREVANE_TRY_ASSIGN(const std::int32_t max, queries::workspaces::max_position(conn));
  // Positions need not be unique: at the top of the range the new one shares the last position.
  w.position = max == std::numeric_limits<std::int32_t>::max() ? max : max + 1;
  BREVANE_TRY(queries::workspaces::insert(conn, w.id, name, icon, w.position));
  w.name = name;
  w.icon = icon;
  w.is_default = false;
  // The insert is given no creation time, so this one is read from the clock afterwards and is not
  // the stored row's value read back.
  w.created_at = utils::now_rfc3339();
  return w;
}

Status update(db::Connection& conn, const std::string& id, const std::optional<std::string>& name,
              const std::optional<std::string>& icon) {
  if (name) BREVANE_TRY(queries::workspaces::update_name(conn, id, *name));
  if (icon) BREVANE_TRY(queries::workspaces::update_icon(conn, id, *icon));
  return {};
}

Status remove(db::Connection& conn, const std::string& id) {
  BREVANE_TRY_ASSIGN(const auto flag, queries::workspaces::get_is_default(conn, id));
  // Only a flag of 1 is refused; an id without a flag goes on to the delete.
  if (flag && *flag == 1) return make_error(ErrorKind::invalid, kCannotDeleteDefault);
  return queries::workspaces::delete_by_id(conn, id);
}

Status reorder(db::Connection& conn, std::span<const models::WorkspacePositionUpdate> updates) {
  BREVANE_TRY_ASSIGN(auto transaction, db::Transaction::begin(conn));
  for (const auto& update : updates) {
    // An error returns before the commit, so the positions written so far are not kept.
    BREVANE_TRY(queries::workspaces::update_position(transaction.connection(), update.id, update.position));
  }
  return transaction.commit();
}

}  // namespace brevane::services::workspaces
