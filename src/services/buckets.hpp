#pragma once

#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/bucket.hpp"
#include "utils/result.hpp"

namespace brevane::services::buckets {

// A project's buckets, oldest first; empty for a project without buckets or an unknown id.
[[nodiscard]] Result<std::vector<models::Bucket>> list(db::Connection& conn, std::string_view project_id);

}  // namespace brevane::services::buckets
