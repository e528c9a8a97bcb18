/*
 * Answers with one project's tag values as a JSON object that maps each key to its list, and lets
 * the page cancel the query.
 */
#include "controllers/commands/tags.hpp"

#include "controllers/commands/answer.hpp"
#include "controllers/commands/id_args.hpp"
#include "services/tags.hpp"

namespace brevane::commands::tags {

Result<std::string> get_tag_values(const Context& context, const Args& args) {
  BREVANE_TRY_ASSIGN(const auto project_id, text_id<models::ProjectId>(args, "projectId"));
  BREVANE_TRY_ASSIGN(const auto values, context.pool->run(*context.cancel, [&](db::Connection& conn) {
    return services::tags::get_values(conn, project_id);
  }));
  std::string out;
  utils::JsonWriter w(out);
  w.begin_object();
  // Keys come out in the order of the service's result; without tags the loop writes nothing and
  // the answer is {}.
  for (const auto& [key, list] : values) {
    w.key(key);
    models::write_json(w, list);
  }
  w.end_object();
  return out;
}

}  // namespace brevane::commands::tags
