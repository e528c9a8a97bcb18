#pragma once

#include <cstdint>

#include "db/connection.hpp"
#include "models/get_logs_params.hpp"
#include "queries/logs.hpp"
#include "utils/result.hpp"

namespace brevane::services::tag_plan {

// The project's newest logs below the cursor that the choice reads (their index and each one's links).
inline constexpr std::int64_t kWindow = 2'000;
// The most logs a walk is expected to read for it to be chosen.
inline constexpr std::int64_t kMostWalked = 40'000;

// The plan that reads fewer logs for a page with tag criteria: a walk newest first when the criteria match
// enough of the newest logs for the page to end within kMostWalked rows, else the tag map first. The newest
// logs are what a walk meets first, so their share tells its length, wherever else the tag's logs lie. A page
// without a limit, or without tag criteria, collects (for those the walk gains nothing).
[[nodiscard]] Result<queries::logs::TagPlan> choose(db::Connection& conn, const models::GetLogsParams& params);

// The rule alone: `matched` of the kWindow newest logs match, the page keeps `limit` rows.
[[nodiscard]] queries::logs::TagPlan by_share(std::int64_t limit, std::int64_t matched);

}  // namespace brevane::services::tag_plan
