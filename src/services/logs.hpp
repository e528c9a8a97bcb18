#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "models/get_log_count_params.hpp"
#include "models/get_logs_params.hpp"
#include "models/ids.hpp"
#include "models/log_entry.hpp"
#include "models/logs_query.hpp"
#include "utils/result.hpp"

namespace brevane::services::logs {

// Logs newest first, and whether older matching logs exist beyond them.
struct LogPage {
  std::vector<models::LogEntry> logs{};
  bool has_more = false;
};

// One page of a project's logs: the query's limit capped at 200, 50 when absent; a negative limit gives
// no logs (has_more still tells whether any match).
[[nodiscard]] Result<LogPage> query_filtered(db::Connection& conn, const models::LogsQuery& query);

// The tail's size when the caller gives none, and the most it gives.
inline constexpr std::int64_t kTailDefaultLimit = 20;
inline constexpr std::int64_t kTailMaxLimit = 100;

// The size of a tail the caller asked for: kTailDefaultLimit when absent, at most kTailMaxLimit (a negative
// size stays and gives no logs).
[[nodiscard]] std::int64_t tail_limit(const std::optional<std::int64_t>& asked);

// The newest `limit` logs across all projects, of the comma-separated levels when given; a negative
// limit gives no logs.
[[nodiscard]] Result<LogPage> query_tail(db::Connection& conn, std::int64_t limit,
                                         const std::optional<std::string>& level);

// The interface's own log list and count: newest first, the params' limit (1000 when absent) used as is.
[[nodiscard]] Result<std::vector<models::LogEntry>> get_filtered(db::Connection& conn,
                                                                 const models::GetLogsParams& params);
[[nodiscard]] Result<std::int64_t> count_filtered(db::Connection& conn,
                                                  const models::GetLogCountParams& params);

// The log of that id, or nothing.
[[nodiscard]] Result<std::optional<models::LogEntry>> get_by_id(db::Connection& conn, const models::LogId& id);
// All the listed logs that exist, in one statement.
[[nodiscard]] Status remove(db::Connection& conn, std::span<const models::LogId> ids);

// Deletes the logs of one bucket (when given), else of one project (when given), else all logs, then the
// tag pairs of that scope that no longer apply; answers the number of logs deleted. The two statements
// stand on their own: a failing clean-up leaves the logs deleted.
[[nodiscard]] Result<std::int64_t> clear(db::Connection& conn,
                                         const std::optional<models::ProjectId>& project_id,
                                         const std::optional<models::BucketId>& bucket_id);
// Deletes every log; tag pairs, buckets and projects stay.
[[nodiscard]] Result<std::int64_t> clear_all(db::Connection& conn);
// Empties every table but the app preferences, then creates the default workspace anew. Each statement
// stands on its own; the first failure ends it.
[[nodiscard]] Status clear_all_data(db::Connection& conn);

}  // namespace brevane::services::logs
