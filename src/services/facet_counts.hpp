#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "models/ids.hpp"
#include "queries/tags.hpp"
#include "utils/result.hpp"

namespace brevane::services::facet_counts {

// A project's facet counts (its tag values and its buckets, each with the number of logs) kept per
// (database, project) with the highest log id they covered, so that the next reading adds only the logs
// stored since: a stream into a large project then costs its new rows, not a scan of the project per reload.
// They hold on the count cache's terms (ids only grow, a log and its links are written in one transaction,
// every deletion moves the store's deletion mark, db/deletions.hpp, which a kept reading must have been taken
// under).
inline constexpr std::size_t kMaxProjects = 64;
// A project with more tag values than this keeps none: it reads them in full each time.
inline constexpr std::size_t kMaxKeptValues = 20'000;

// As queries::tags::get_values answers them: by key, then value (byte order).
[[nodiscard]] Result<std::vector<queries::tags::ValueCount>> tag_values(db::Connection& conn,
                                                                        const models::ProjectId& project_id);
// As queries::buckets::log_counts answers them (buckets with logs only), in bucket id order.
[[nodiscard]] Result<std::vector<std::pair<models::BucketId, std::int64_t>>> bucket_counts(
    db::Connection& conn, const models::ProjectId& project_id);

}  // namespace brevane::services::facet_counts
