#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "models/filter.hpp"
#include "models/ids.hpp"
#include "utils/json_value.hpp"
#include "utils/result.hpp"

namespace brevane::services::filters {

[[nodiscard]] Result<std::vector<models::Filter>> list(db::Connection& conn,
                                                       const models::ProjectId& project_id);

struct NewFilterArgs {
  models::ProjectId project_id;
  std::optional<std::string> parent_id;
  std::string filter_type;  // "filter" or "folder"; the schema refuses any other
  std::string name;
  std::optional<utils::JsonValue> filter_config;
};

// A new filter or folder after the project's last position, with the id "<type>-<uuid>"; answered as
// built from the arguments, without reading the row back.
[[nodiscard]] Result<models::Filter> create(db::Connection& conn, const NewFilterArgs& args);

// The name first, then the configuration; each only when given.
[[nodiscard]] Status update(db::Connection& conn, const std::string& id, const std::optional<std::string>& name,
                            const std::optional<utils::JsonValue>& filter_config);

[[nodiscard]] Status remove(db::Connection& conn, const std::string& id);

}  // namespace brevane::services::filters
