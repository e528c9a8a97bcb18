#pragma once

#include <string_view>

#include "db/connection.hpp"
#include "db/sql_builder.hpp"
#include "models/bucket.hpp"
#include "utils/result.hpp"

namespace brevane::queries::buckets {

// A project's buckets, oldest first.
[[nodiscard]] db::SqlBuilder get_by_project(std::string_view project_id);

// A row of "id, project_id, name, created_at".
[[nodiscard]] Result<models::Bucket> bucket_from_row(const db::Row& row);

}  // namespace brevane::queries::buckets
