#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "db/sql_builder.hpp"
#include "models/bucket.hpp"
#include "models/bucket_settings.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::queries::buckets {

// The id of the project's bucket of that name: "<project id>:<name>".
[[nodiscard]] models::BucketId id_of(const models::ProjectId& project_id, std::string_view name);

// A project's buckets, oldest first.
[[nodiscard]] db::SqlBuilder get_by_project(const models::ProjectId& project_id);

// A row of "id, project_id, name, created_at".
[[nodiscard]] Result<models::Bucket> bucket_from_row(const db::Row& row);

// The retention setting of each bucket of a project, oldest bucket first.
[[nodiscard]] Result<std::vector<models::BucketSettings>> get_settings(db::Connection& conn,
                                                                       const models::ProjectId& project_id);
// An absent retention stores NULL.
[[nodiscard]] Status update_settings(db::Connection& conn, const models::BucketId& bucket_id,
                                     const std::optional<std::int32_t>& log_retention_days);
// (bucket id, number of logs) for every bucket of the project that has logs.
[[nodiscard]] Result<std::vector<std::pair<models::BucketId, std::int64_t>>> log_counts(
    db::Connection& conn, const models::ProjectId& project_id);
// The same over the project's logs whose id is in (above, up_to] only: without `above` every log up to
// `up_to`; with it, a range of the log id (no index), so only those logs are read.
[[nodiscard]] Result<std::vector<std::pair<models::BucketId, std::int64_t>>> log_counts_in(
    db::Connection& conn, const models::ProjectId& project_id, std::optional<std::int64_t> above,
    std::int64_t up_to);
// The bucket's logs and their tag-map rows go with it (ON DELETE CASCADE); tag rows stay.
[[nodiscard]] Status delete_by_id(db::Connection& conn, const models::BucketId& bucket_id);

// Makes sure the bucket id_of(project, name) exists; gives its id and whether this call created it.
struct EnsuredBucket {
  models::BucketId id;
  bool created = false;
};
[[nodiscard]] Result<EnsuredBucket> ensure_exists(db::Connection& conn, const models::ProjectId& project_id,
                                                  std::string_view name);
[[nodiscard]] Status insert(db::Connection& conn, const models::BucketId& bucket_id,
                            const models::ProjectId& project_id, std::string_view name);

}  // namespace brevane::queries::buckets
