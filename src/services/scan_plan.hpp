#pragma once

#include <cstdint>

#include "db/connection.hpp"
#include "models/get_logs_params.hpp"
#include "queries/logs.hpp"
#include "utils/result.hpp"

namespace brevane::services::scan_plan {

// The logs below the cursor that the choice reads: kSamples runs of kWindow / kSamples logs, spread evenly
// over the table's ids below the cursor, so that their share is the project's share of all those logs.
inline constexpr std::int64_t kWindow = 2'000;
inline constexpr std::int64_t kSamples = 8;
// The least share of them, in percent, that the project must hold for the table to be scanned.
inline constexpr std::int64_t kLeastSharePercent = 60;

// How a page of a message search and nothing else reads the project's logs. Such a page is one read of
// the whole project for a rare word; scanning the table costs about 0.6 of a walk of the project's index
// per log (no lookup of each log), but it reads every project's logs, so it wins only where the project
// holds most of the table below the cursor (not merely its newest logs: a project that streams now beside
// an old, large one holds those). Other criteria keep the index: a level, bucket, time range or tag can
// make SQLite's other indexes the better read once the project's is out of the way.
[[nodiscard]] Result<queries::logs::ProjectRead> choose(db::Connection& conn,
                                                        const models::GetLogsParams& params);

// The rule alone: `project` of the `read` logs sampled are the project's.
[[nodiscard]] queries::logs::ProjectRead by_share(std::int64_t read, std::int64_t project);

}  // namespace brevane::services::scan_plan
