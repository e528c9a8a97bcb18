#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/filter.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::queries::filters {

// The columns that filter_from_row reads, in order.
inline constexpr std::string_view kColumns = "id, project_id, parent_id, type, name, filter_config, position";

// A row of kColumns. filter_config text that does not parse gives an absent filterConfig.
[[nodiscard]] Result<models::Filter> filter_from_row(const db::Row& row);

// A new row of filters; created_at and updated_at take their defaults.
struct NewFilter {
  std::string id;
  models::ProjectId project_id;
  std::optional<std::string> parent_id;
  std::string type;
  std::string name;
  std::optional<std::string> filter_config;  // compact JSON text
  std::int32_t position = 0;
};

// A project's filters and folders, in ascending position.
[[nodiscard]] Result<std::vector<models::Filter>> get_by_project(db::Connection& conn,
                                                                 const models::ProjectId& project_id);
// The largest position among every filter and folder of the project, 0 when it has none.
[[nodiscard]] Result<std::int32_t> max_position(db::Connection& conn, const models::ProjectId& project_id);
[[nodiscard]] Status insert(db::Connection& conn, const NewFilter& filter);
[[nodiscard]] Status update_name(db::Connection& conn, const std::string& id, const std::string& name);
[[nodiscard]] Status update_config(db::Connection& conn, const std::string& id,
                                   const std::string& filter_config);
// Every filter and folder beneath it goes too (ON DELETE CASCADE of parent_id).
[[nodiscard]] Status delete_by_id(db::Connection& conn, const std::string& id);

}  // namespace brevane::queries::filters
