/*
 * Passes each request on a project's filters to the query layer and hands its error back
 * unchanged. Only creation works anything out first: an id and a position, both set before the
 * single insert.
 */
#include "services/filters.hpp"

#include <limits>

#include <fmt/format.h>

#include "queries/filters.hpp"
#include "utils/uuid.hpp"

namespace brevane::services::filters {

Result<std::vector<models::Filter>> list(db::Connection& conn, const models::ProjectId& project_id) {
  return queries::filters::get_by_project(conn, project_id);
}

Result<models::Filter> create(db::Connection& conn, const NewFilterArgs& args) {
  queries::filters::NewFilter row;
  row.id = fmt::format("{}-{}", args.filter_type, utils::new_uuid_v4());
  // Read before the insert, so a failed read returns with nothing written. A highest position of 4
  // gives the new row 5.
  BREVANE_TRY_ASSIGN(const std::int32_t max, queries::filters::max_position(conn, args.project_id));
  // Positions need not be unique: at the top of the range the new one shares the last position.
  row.position = max == std::numeric_limits<std::int32_t>::max() ? max : max + 1;
  row.project_id = args.project_id;
  row.parent_id = args.parent_id;
  row.type = args.filter_type;
  row.name = args.name;
  // The row takes the configuration as dumped text, while the returned Filter carries the JSON
  // value itself.
  if (args.filter_config) row.filter_config = args.filter_config->dump();
  BREVANE_TRY(queries::filters::insert(conn, row));
  return models::Filter{row.id,   row.project_id.value, row.parent_id, row.type,
                        row.name, args.filter_config,   row.position};
}

Status update(db::Connection& conn, const std::string& id, const std::optional<std::string>& name,
              const std::optional<utils::JsonValue>& filter_config) {
  // A failed rename returns before the configuration is touched; with neither argument given, no
  // statement runs and the result is success.
  if (name) BREVANE_TRY(queries::filters::update_name(conn, id, *name));
  if (filter_config) BREVANE_TRY(queries::filters::update_config(conn, id, filter_config->dump()));
  return {};
}

Status remove(db::Connection& conn, const std::string& id) {
  return queries::filters::delete_by_id(conn, id);
}

}  // namespace brevane::services::filters
