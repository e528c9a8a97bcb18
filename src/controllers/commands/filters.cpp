/*
 * Serves the page's calls on saved filters. The functions read their arguments first, then run one
 * service call on a connection from the pool and turn its outcome into JSON text. That order
 * matters: a bad argument ends the call with its error before a connection is taken.
 */
#include "controllers/commands/filters.hpp"

#include "controllers/commands/answer.hpp"
#include "controllers/commands/id_args.hpp"
#include "services/filters.hpp"

namespace brevane::commands::filters {

namespace svc = services::filters;

Result<std::string> get_filters(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto list,
                     context.pool->run([&](db::Connection& conn) { return svc::list(conn, project_id); }));
  return models::to_json(list);
}

// Fills the struct field by field, and the first argument that fails decides the error: with both
// projectId and name unreadable, the page hears about projectId. The answer is the record the
// service returned, not an echo of the arguments.
Result<std::string> create_filter(const Context& context, const Args& args) {
  svc::NewFilterArgs filter;
  BREVANE_TRY_ASSIGN(filter.project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(filter.parent_id, args.opt_text("parentId"));
  BREVANE_TRY_ASSIGN(filter.filter_type, args.text("filterType"));
  BREVANE_TRY_ASSIGN(filter.name, args.text("name"));
  BREVANE_TRY_ASSIGN(filter.filter_config, args.opt_json("filterConfig"));
  BREVANE_TRY_ASSIGN(const auto created,
                     context.pool->run([&](db::Connection& conn) { return svc::create(conn, filter); }));
  return models::to_json(created);
}

Result<std::string> update_filter(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto id, args.text("id"));
  BREVANE_TRY_ASSIGN(const auto name, args.opt_text("name"));
  BREVANE_TRY_ASSIGN(const auto filter_config, args.opt_json("filterConfig"));
  // The page gets null or an error here, not the changed filter.
  return null_or(
      context.pool->run([&](db::Connection& conn) { return svc::update(conn, id, name, filter_config); }));
}

Result<std::string> delete_filter(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto id, args.text("id"));
  return null_or(context.pool->run([&](db::Connection& conn) { return svc::remove(conn, id); }));
}

}  // namespace brevane::commands::filters
