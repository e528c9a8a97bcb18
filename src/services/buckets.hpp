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

// How many logs each bucket of the project holds; buckets without logs are left out.
[[nodiscard]] Result<std::vector<std::pair<models::BucketId, std::int64_t>>> log_counts(
    db::Connection& conn, const models::ProjectId& project_id);

// Retention of each of the project's buckets (oldest bucket first), and the change of one bucket's
// retention, where an absent value clears it.
[[nodiscard]] Result<std::vector<models::BucketSettings>> get_settings(db::Connection& conn,
                                                                       const models::ProjectId& project_id);
[[nodiscard]] Status update_settings(db::Connection& conn, const models::BucketId& bucket_id,
                                     const std::optional<std::int32_t>& log_retention_days);

// Deletes the bucket with its logs; its project's tag pairs stay.
[[nodiscard]] Status remove(db::Connection& conn, const models::BucketId& bucket_id);

}  // namespace brevane::services::buckets
