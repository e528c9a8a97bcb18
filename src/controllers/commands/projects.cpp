/*
 * Serves the page's calls on projects and their settings. The functions read their arguments in a
 * fixed order, then run one service call on a pooled connection. Reads answer with JSON of what
 * the service returned; changes answer null or the error, so the page has to read again to see the
 * stored state.
 */
#include "controllers/commands/projects.hpp"

#include "controllers/commands/answer.hpp"
#include "controllers/commands/id_args.hpp"
#include "services/projects.hpp"

namespace brevane::commands::projects {

namespace svc = services::projects;

// workspaceId may be absent; the service then gets an empty optional.
Result<std::string> get_projects(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto workspace_id, args.opt_text("workspaceId"));
  BREVANE_TRY_ASSIGN(const auto list,
                     context.pool->run([&](db::Connection& conn) { return svc::list(conn, workspace_id); }));
  return models::to_json(list);
}

Result<std::string> rename_project(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto name, args.text("name"));
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::rename(conn, project_id, name); }));
}

// Unlike in get_projects, workspaceId is required here: a move needs a target.
Result<std::string> move_project_to_workspace(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto workspace_id, args.text("workspaceId"));
  // The lambda borrows the ids by reference. That holds because run hands back its result before
  // this function returns; a call that outlived the function would need copies.
  return null_or(context.pool->run(
      [&](db::Connection& conn) { return svc::move_to_workspace(conn, project_id, workspace_id); }));
}

Result<std::string> delete_project(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::remove(conn, project_id); }));
}

Result<std::string> get_project_settings(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto settings, context.pool->run([&](db::Connection& conn) {
    return svc::get_settings(conn, project_id);
  }));
  return models::to_json(settings);
}

// logRetentionDays may be absent while autoDeleteOldLogs must be given. Both go to the service
// together, so the page sends the two settings in one call and not just the one that changed.
Result<std::string> update_project_settings(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto days, args.opt_i32("logRetentionDays"));
  BREVANE_TRY_ASSIGN(const bool auto_delete, args.boolean("autoDeleteOldLogs"));
  return null_or(context.pool->run(
      [&](db::Connection& conn) { return svc::update_settings(conn, project_id, days, auto_delete); }));
}

}  // namespace brevane::commands::projects
