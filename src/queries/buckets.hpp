#pragma once

#include <string>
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

// Makes sure the bucket "<project id>:<name>" exists; gives its id and whether this call created it.
struct EnsuredBucket {
  std::string id;
  bool created = false;
};
[[nodiscard]] Result<EnsuredBucket> ensure_exists(db::Connection& conn, std::string_view project_id,
                                                  std::string_view name);
[[nodiscard]] Status insert(db::Connection& conn, std::string_view bucket_id, std::string_view project_id,
                            std::string_view name);

}  // namespace brevane::queries::buckets
