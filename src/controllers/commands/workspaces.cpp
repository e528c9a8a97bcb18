/*
 * Serves the page's calls that list, create, change, delete and reorder workspaces. The functions
 * read their arguments, run one service call on a pooled connection and answer with JSON, which is
 * null for changes other than creation. Workspace ids are passed on as plain text here, not
 * wrapped in an id type.
 */
#include "controllers/commands/workspaces.hpp"

#include "controllers/commands/answer.hpp"
#include "services/workspaces.hpp"

namespace brevane::commands::workspaces {

namespace svc = services::workspaces;

Result<std::string> get_workspaces(const Context& context, const Args& /*args*/) {
  BREVANE_TRY_ASSIGN(const auto list, context.pool->run([](db::Connection& conn) { return svc::list(conn); }));
  return models::to_json(list);
}

Result<std::string> create_workspace(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto name, args.text("name"));
  BREVANE_TRY_ASSIGN(const auto icon, args.opt_text("icon"));
  BREVANE_TRY_ASSIGN(const auto created,
                     context.pool->run([&](db::Connection& conn) { return svc::create(conn, name, icon); }));
  return models::to_json(created);
}

// Only id is required. An absent name or icon reaches the service as an empty optional, apart from
// any text the page did send.
Result<std::string> update_workspace(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto id, args.text("id"));
  BREVANE_TRY_ASSIGN(const auto name, args.opt_text("name"));
  BREVANE_TRY_ASSIGN(const auto icon, args.opt_text("icon"));
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::update(conn, id, name, icon); }));
}

Result<std::string> delete_workspace(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto id, args.text("id"));
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::remove(conn, id); }));
}

// The whole list is read before the service runs, so one malformed update rejects the call before
// any position is changed.
Result<std::string> reorder_workspaces(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto updates, args.record_list<models::WorkspacePositionUpdate>(
                                             "updates", models::read_workspace_position_update));
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::reorder(conn, updates); }));
}

}  // namespace brevane::commands::workspaces
