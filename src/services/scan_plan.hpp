#pragma once

#include <cstdint>

#include "db/connection.hpp"
#include "models/get_logs_params.hpp"
#include "queries/logs.hpp"
#include "utils/result.hpp"

namespace brevane::services::scan_plan {

// The table's newest logs below the cursor that the choice reads.
inline constexpr std::int64_t kWindow = 2'000;
// The least share of them, in percent, that the project must hold for the table to be scanned.
inline constexpr std::int64_t kLeastSharePercent = 60;

// How a page of a message search and nothing else reads the project's logs. Such a page is one read of
// the whole project for a rare word; scanning the table costs about 0.6 of a walk of the project's index
// per log (no lookup of each log), so it wins wherever the project holds most of the logs, judged by its
// share of the table's newest ones. Other criteria keep the index: a level, bucket, time range or tag can
// make SQLite's other indexes the better read once the project's is out of the way.
[[nodiscard]] Result<queries::logs::ProjectRead> choose(db::Connection& conn,
                                                        const models::GetLogsParams& params);

// The rule alone: `project` of the `newest` newest logs are the project's.
[[nodiscard]] queries::logs::ProjectRead by_share(std::int64_t newest, std::int64_t project);

}  // namespace brevane::services::scan_plan
