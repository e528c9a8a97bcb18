#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "db/sql_builder.hpp"
#include "models/get_log_count_params.hpp"
#include "models/get_logs_params.hpp"
#include "models/ids.hpp"
#include "models/log_entry.hpp"
#include "models/logs_query.hpp"
#include "models/time_bounds.hpp"
#include "utils/joined.hpp"
#include "utils/result.hpp"

namespace brevane::queries::logs {

// The columns of every log query, read by position by log_row_to_entry.
inline constexpr std::string_view kColumns =
    "id, project_id, bucket_id, level, message, context, tags, timestamp, trace_id, user_id, session_id, env, "
    "app_name, app_version";

namespace detail {
inline constexpr std::string_view kSelect = "SELECT ";
inline constexpr std::string_view kOfProject = " FROM logs WHERE project_id = ?";
// The same condition kept off the project's index ("+"), so that the table itself is read newest first.
inline constexpr std::string_view kOfProjectScanned = " FROM logs WHERE +project_id = ?";
inline constexpr std::string_view kOfAll = " FROM logs WHERE 1=1";
inline constexpr std::string_view kOfId = " FROM logs WHERE id = ?";
}  // namespace detail

// The SELECT bases, each of kColumns: one project's logs, every log, one log.
inline constexpr std::string_view kProjectBase = utils::joined<detail::kSelect, kColumns, detail::kOfProject>;
inline constexpr std::string_view kProjectScanBase =
    utils::joined<detail::kSelect, kColumns, detail::kOfProjectScanned>;
inline constexpr std::string_view kOpenBase = utils::joined<detail::kSelect, kColumns, detail::kOfAll>;
inline constexpr std::string_view kByIdBase = utils::joined<detail::kSelect, kColumns, detail::kOfId>;

// Statement fragments. "{}" is where one "?" per list value goes (SqlBuilder::add_list). Every value
// travels as a bound parameter.
inline constexpr std::string_view kLevels = " AND level IN ({})";
inline constexpr std::string_view kBuckets = " AND bucket_id IN ({})";
inline constexpr std::string_view kSearch = " AND message LIKE ?";
inline constexpr std::string_view kSince = " AND timestamp >= ?";
inline constexpr std::string_view kUntil = " AND timestamp <= ?";
inline constexpr std::string_view kCursor = " AND id < ?";
// Binds the project id and the key before the values.
inline constexpr std::string_view kTag =
    " AND id IN (SELECT ltm.log_id FROM log_tag_map ltm JOIN tags t ON t.id = ltm.tag_id WHERE t.project_id = "
    "? "
    "AND t.key = ? AND t.value IN ({}))";
// The same condition read from the row's side: its own tag links, looked up by log id. It costs a few
// index lookups per row examined, where kTag first lists every log carrying the values.
inline constexpr std::string_view kTagOfRow =
    " AND EXISTS (SELECT 1 FROM log_tag_map ltm JOIN tags t ON t.id = ltm.tag_id WHERE ltm.log_id = logs.id "
    "AND t.project_id = ? AND t.key = ? AND t.value IN ({}))";
inline constexpr std::string_view kAboveId = " AND id > ?";
// The logs from the oldest of a project's newest ones (below the cursor, which goes between the two): a range
// of the project's index.
inline constexpr std::string_view kNewestFrom =
    " AND id >= (SELECT MIN(id) FROM (SELECT id FROM logs WHERE project_id = ?";
inline constexpr std::string_view kNewestEnd = " ORDER BY id DESC LIMIT ?))";
// The table's newest logs (the cursor goes between): how many, and how many are one project's. Binds the
// project, then the window.
inline constexpr std::string_view kNewestOfTable =
    "SELECT COUNT(*), COALESCE(SUM(project_id = ?), 0) FROM (SELECT project_id FROM logs WHERE 1=1";
inline constexpr std::string_view kNewestOfTableEnd = " ORDER BY id DESC LIMIT ?)";
// The table's lowest and highest log id (NULLs when it is empty): the two ends of its primary key.
inline constexpr std::string_view kIdRange = "SELECT MIN(id), MAX(id) FROM logs";
// Logs up to an id stamped in [from, until): a range of the timestamp index.
inline constexpr std::string_view kStampedUpTo = " AND timestamp >= ? AND timestamp < ? AND id <= ?";
inline constexpr std::string_view kOrderLimit = " ORDER BY id DESC LIMIT ?";

inline constexpr std::int64_t kDefaultPageSize = 50;
inline constexpr std::int64_t kMaxPageSize = 200;

// A comma-separated list: pieces trimmed of Unicode white space, empty pieces dropped, order and
// duplicates kept.
[[nodiscard]] std::vector<std::string> split_list(std::string_view text);
// The LIKE pattern of a message search. % and _ in the text stay wildcards.
[[nodiscard]] std::string search_pattern(std::string_view search);

// Rows kept for a filtered page: the limit capped at 200, 50 when absent, and no rows for a negative limit.
[[nodiscard]] std::int64_t filtered_page_size(const std::optional<std::int64_t>& limit);
// Rows kept for a tail: the caller's limit, with a negative one read as 0.
[[nodiscard]] std::int64_t tail_page_size(std::int64_t limit);

// One page of a project's logs; asks for one row more than the page size, which tells whether more exist.
[[nodiscard]] db::SqlBuilder query_logs_filtered(const models::LogsQuery& q);
// The newest logs of all projects, optionally of some levels; also asks for one row more.
[[nodiscard]] db::SqlBuilder query_tail(std::int64_t limit, const std::optional<std::string>& level);

// A row of kColumns. NULL or a mistyped value in a required column is a decoding error; context or
// tags text that does not parse (or, for tags, is not an object of strings) gives an absent field.
[[nodiscard]] Result<models::LogEntry> log_row_to_entry(const db::Row& row);

// Deletes every log (and with them their tag-map rows); the outcome counts the deleted logs.
[[nodiscard]] Result<db::Outcome> delete_all(db::Connection& conn);

// The interface's own log queries (get_logs, get_log_count): the same fragments in their own order
// (cursor, buckets, levels, search, tags, time), ready-made lists, 1000 rows by default and no cap.
inline constexpr std::int64_t kInterfacePageSize = 1000;
inline constexpr std::string_view kCountBase = "SELECT COUNT(*) FROM logs WHERE project_id = ?";
// The count and the highest log id of the whole table (NULL when it is empty), read in one snapshot.
inline constexpr std::string_view kCountCoveredBase =
    "SELECT COUNT(*), (SELECT MAX(id) FROM logs) FROM logs WHERE project_id = ?";
// Binds the project id and the key; then kTagValues.
inline constexpr std::string_view kTagLinksCoveredBase =
    "SELECT COUNT(*), (SELECT MAX(id) FROM logs) FROM log_tag_map ltm JOIN tags t ON t.id = ltm.tag_id WHERE "
    "t.project_id = ? AND t.key = ?";
inline constexpr std::string_view kTagValues = " AND t.value IN ({})";
inline constexpr std::string_view kCountStampedBase =
    "SELECT COUNT(*) FROM logs INDEXED BY idx_logs_timestamp WHERE project_id = ?";

// How a page finds the logs of its tag criteria: `collect` lists every log carrying the values first (kTag),
// cheap for a rare tag; `walk` reads the project's logs newest first and looks up each one's links
// (kTagOfRow), cheap for a common tag, as the page ends after its first rows. Both give the same rows.
enum class TagPlan { collect, walk };

// How a page reads the project's logs: `index` through the project's index, which reads the project's logs
// alone, each looked up in the table; `scan` the table itself newest first, which reads every project's
// logs but each at a fraction of the cost, cheaper where the project holds most of them. Same rows.
enum class ProjectRead { index, scan };

// One page, newest first; `limit` is used unchanged (SQLite reads a negative LIMIT as none).
[[nodiscard]] db::SqlBuilder get_filtered(const models::GetLogsParams& p, TagPlan plan = TagPlan::collect,
                                          ProjectRead read = ProjectRead::index);
// How many of the whole table's `window` logs below the cursor there are (the newest of them), and how many
// are the project's.
[[nodiscard]] db::SqlBuilder project_share_in_newest(const models::GetLogsParams& p, std::int64_t window);
// How many of the project's newest `window` logs below the cursor the page's criteria match (the tags looked
// up per row): a range of the project's index, whatever the criteria.
[[nodiscard]] db::SqlBuilder count_in_newest(const models::GetLogsParams& p, std::int64_t window);
// The number of logs the same criteria match.
[[nodiscard]] db::SqlBuilder count_filtered(const models::GetLogCountParams& p);
// The time bounds of the criteria at `now` (none without a time range).
[[nodiscard]] models::TimeBounds count_bounds(const models::GetLogCountParams& p, models::EpochMs now);
// The count of the criteria with their time range taken as `bounds` (what count_bounds gave).
[[nodiscard]] db::SqlBuilder count_filtered(const models::GetLogCountParams& p,
                                            const models::TimeBounds& bounds);
// The same count read from the tag map alone, with the highest log id there is, for criteria of one tag key
// and nothing else (nothing for others): a range of the tag map's tag index, no log read. It equals the
// count of the logs as each log carries one value of a key at most and a project's tag pairs are linked
// only to that project's logs (what ingestion writes; the facet counts rest on it too).
[[nodiscard]] std::optional<db::SqlBuilder> count_tag_links_covered(const models::GetLogCountParams& p,
                                                                    const models::TimeBounds& bounds);
// The same count with the highest log id there is (kCountCoveredBase).
[[nodiscard]] db::SqlBuilder count_filtered_covered(const models::GetLogCountParams& p,
                                                    const models::TimeBounds& bounds);
// The same count over the logs above `above` only, with the highest log id: a range of the id, so it reads
// only those rows (tags through kTagOfRow).
[[nodiscard]] db::SqlBuilder count_filtered_above(const models::GetLogCountParams& p, std::int64_t above,
                                                  const models::TimeBounds& bounds);
// The logs up to `up_to` the criteria match apart from their time range, stamped in [from, until): those a
// moving range took in or let go since an earlier count, read through the timestamp index.
[[nodiscard]] db::SqlBuilder count_filtered_stamped(const models::GetLogCountParams& p, std::int64_t up_to,
                                                    std::int64_t from, std::int64_t until);

// The log of that id, or nothing.
[[nodiscard]] Result<std::optional<models::LogEntry>> get_by_id(db::Connection& conn, const models::LogId& id);
// The highest log id stored, or nothing for an empty table.
[[nodiscard]] Result<std::optional<std::int64_t>> highest_id(db::Connection& conn);
// One statement for the whole list (nothing runs for an empty one): all the listed logs that exist go, or
// none when SQLite refuses the statement (more ids than its variable limit).
[[nodiscard]] Status delete_by_ids(db::Connection& conn, std::span<const models::LogId> ids);
[[nodiscard]] Result<db::Outcome> delete_by_bucket(db::Connection& conn, const models::BucketId& bucket_id);
[[nodiscard]] Result<db::Outcome> delete_by_project(db::Connection& conn, const models::ProjectId& project_id);

// Inserts one log row for the entry (its id is not used); gives the new row id of this connection.
[[nodiscard]] Result<models::LogId> insert(db::Connection& conn, const models::LogEntry& entry,
                                           const models::BucketId& bucket_id);
// The same with the context and tags columns already written as compact JSON (NULL when absent).
[[nodiscard]] Result<models::LogId> insert(db::Connection& conn, const models::LogEntry& entry,
                                           const models::BucketId& bucket_id,
                                           const std::optional<std::string>& context_json,
                                           const std::optional<std::string>& tags_json);
// The column texts of a log's context and tags: compact JSON, keys of the context in byte order.
[[nodiscard]] std::optional<std::string> context_column(const models::LogEntry& entry);
[[nodiscard]] std::optional<std::string> tags_column(const models::LogEntry& entry);

}  // namespace brevane::queries::logs
