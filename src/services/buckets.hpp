#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "models/bucket.hpp"
#include "models/bucket_settings.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::services::buckets {

// A project's buckets, oldest first; empty for a project without buckets or an unknown id.
[[nodiscard]] Result<std::vector<models::Bucket>> list(db::Connection& conn,
                                                       const models::ProjectId& project_id);

// The retention setting of each bucket of a project, oldest bucket first.
[[nodiscard]] Result<std::vector<models::BucketSettings>> get_settings(db::Connection& conn,
                                                                       const models::ProjectId& project_id);
// An absent retention stores NULL.
[[nodiscard]] Status update_settings(db::Connection& conn, const models::BucketId& bucket_id,
                                     const std::optional<std::int32_t>& log_retention_days);
// (bucket id, number of logs) for every bucket of the project that has logs.
[[nodiscard]] Result<std::vector<std::pair<models::BucketId, std::int64_t>>> log_counts(
    db::Connection& conn, const models::ProjectId& project_id);
// The bucket's logs go with it; its project's tag pairs stay.
[[nodiscard]] Status remove(db::Connection& conn, const models::BucketId& bucket_id);

}  // namespace brevane::services::buckets
