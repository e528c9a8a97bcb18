#pragma once

#include <string_view>

#include "db/connection.hpp"
#include "models/filter.hpp"
#include "utils/result.hpp"

namespace brevane::queries::filters {

// The columns that filter_from_row reads, in order.
inline constexpr std::string_view kColumns = "id, project_id, parent_id, type, name, filter_config, position";

// A row of kColumns. filter_config text that does not parse gives an absent filterConfig.
[[nodiscard]] Result<models::Filter> filter_from_row(const db::Row& row);

}  // namespace brevane::queries::filters
