#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "models/ids.hpp"
#include "models/tag_value_with_count.hpp"
#include "utils/result.hpp"

namespace brevane::services::tags {

// Each tag key of a project with its values (byte order) and how many stored logs carry each.
using TagValues = std::vector<std::pair<std::string, std::vector<models::TagValueWithCount>>>;

[[nodiscard]] Result<TagValues> get_values(db::Connection& conn, const models::ProjectId& project_id);

}  // namespace brevane::services::tags
