/*
 * Builds the SELECT and COUNT statements over the logs table, decodes their rows, and inserts and
 * deletes logs. The query builders run nothing: each starts from a base text and appends fragments
 * together with their values, so the order of the add calls fixes both the SQL and the order of
 * its binds. Pages and counts share the same condition helpers, which keeps a count in step with
 * the page it belongs to. Context and tags are stored as JSON text, written by the column
 * functions and read back by log_row_to_entry.
 */
#include "queries/logs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <nlohmann/json.hpp>

#include "queries/buckets.hpp"
#include "utils/strict_json.hpp"
#include "utils/utf8.hpp"

namespace brevane::queries::logs {
namespace {

// One more than the page, without overflowing at the top of the range.
std::int64_t plus_one(std::int64_t n) {
  // At the top of the range the value stays as it is, since signed overflow would be undefined.
  return n == std::numeric_limits<std::int64_t>::max() ? n : n + 1;
}

// All or nothing: {"a":"1","b":2} gives no tags at all, not just the one for a.
std::optional<models::StringMap> parse_tags(const std::string& text) {
  // Stored tags are one object of texts: two levels at most.
  auto parsed = utils::read_json(text, {.max_depth = 2});
  if (!parsed.ok() || !parsed->is_object()) return std::nullopt;
  models::StringMap out;
  for (auto& [key, value] : parsed->items()) {
    if (!value.is_string()) return std::nullopt;
    out.emplace(key, std::move(value.get_ref<std::string&>()));
  }
  return out;
}

std::optional<utils::JsonValue> parse_context(const std::string& text) {
  auto parsed = utils::JsonValue::parse(text);
  // A stored JSON null reads as no context, matching context_column, which never writes one.
  if (parsed && parsed->is_null()) return std::nullopt;
  return parsed;
}

}  // namespace

std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> out;
  for (;;) {
    const auto comma = text.find(',');
    // Trimming comes before the emptiness test, so a blank piece is dropped: " error, ,warn,"
    // gives "error" and "warn".
    const auto piece = utils::trim_unicode_space(text.substr(0, comma));
    if (!piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

std::string search_pattern(std::string_view search) {
  return fmt::format("%{}%", search);
}

std::int64_t filtered_page_size(const std::optional<std::int64_t>& limit) {
  if (!limit) return kDefaultPageSize;
  // An absent limit gives 50, 500 gives 200 and -3 gives 0.
  return std::clamp<std::int64_t>(*limit, 0, kMaxPageSize);
}

std::int64_t tail_page_size(std::int64_t limit) {
  // There is no upper cap. Without the floor, -2 would become LIMIT -1 after the extra row is
  // added, and SQLite reads that as no limit.
  return std::max<std::int64_t>(limit, 0);
}

db::SqlBuilder query_logs_filtered(const models::LogsQuery& q) {
  const auto levels = q.level ? split_list(*q.level) : std::vector<std::string>{};
  std::vector<std::string> buckets;
  if (q.bucket) {
    const models::ProjectId project{q.project_id};
    for (const auto& name : split_list(*q.bucket))
      buckets.push_back(queries::buckets::id_of(project, name).value);
  }

  db::SqlBuilder sql(kProjectBase, {q.project_id});
  // An empty list adds no condition, so a level text of just "," means every level; an empty IN
  // list would match nothing.
  if (!levels.empty()) sql.add_list(kLevels, levels);
  if (!buckets.empty()) sql.add_list(kBuckets, buckets);
  if (q.search && !q.search->empty()) sql.add(kSearch, {search_pattern(*q.search)});
  if (q.since) sql.add(kSince, {*q.since});
  if (q.until) sql.add(kUntil, {*q.until});
  if (q.before_id) sql.add(kCursor, {*q.before_id});
  if (q.tags) {
    for (const auto& [key, values] : *q.tags) {
      // The project id and key fill the two placeholders ahead of the value list. Values of one
      // key are alternatives, while different keys must all match.
      if (!values.empty()) sql.add_list(kTag, values, {q.project_id, key});
    }
  }
  // The size is at most 200 here, so a plain addition cannot overflow. A limit of 0 still asks for
  // one row.
  sql.add(kOrderLimit, {filtered_page_size(q.limit) + 1});
  return sql;
}

db::SqlBuilder query_tail(std::int64_t limit, const std::optional<std::string>& level) {
  // The base ends in WHERE 1=1, which lets every fragment begin with AND even when no level is
  // given.
  db::SqlBuilder sql(kOpenBase);
  if (level) {
    if (const auto levels = split_list(*level); !levels.empty()) sql.add_list(kLevels, levels);
  }
  sql.add(kOrderLimit, {plus_one(tail_page_size(limit))});
  return sql;
}

Result<models::LogEntry> log_row_to_entry(const db::Row& row) {
  models::LogEntry e;
  BREVANE_TRY_ASSIGN(e.id, row.i64(0));
  BREVANE_TRY_ASSIGN(e.project_id, row.text(1));
  BREVANE_TRY_ASSIGN(std::string bucket, row.text(2));
  BREVANE_TRY_ASSIGN(e.level, row.text(3));
  BREVANE_TRY_ASSIGN(e.message, row.text(4));
  BREVANE_TRY_ASSIGN(const auto context, row.opt_text(5));
  BREVANE_TRY_ASSIGN(const auto tags, row.opt_text(6));
  BREVANE_TRY_ASSIGN(e.timestamp, row.i64(7));
  BREVANE_TRY_ASSIGN(e.trace_id, row.opt_text(8));
  BREVANE_TRY_ASSIGN(e.user_id, row.opt_text(9));
  BREVANE_TRY_ASSIGN(e.session_id, row.opt_text(10));
  BREVANE_TRY_ASSIGN(e.env, row.opt_text(11));
  BREVANE_TRY_ASSIGN(e.app_name, row.opt_text(12));
  BREVANE_TRY_ASSIGN(e.app_version, row.opt_text(13));

  // The bucket id starts with the project id and a colon, which the entry does not show: for
  // project "web", "web:api" becomes "api", while "website" stays whole. The length test comes
  // first and keeps the index of the colon within the text.
  const std::size_t prefix = e.project_id.size() + 1;
  if (bucket.size() >= prefix && bucket.starts_with(e.project_id) && bucket[e.project_id.size()] == ':') {
    bucket.erase(0, prefix);
  }
  e.bucket = std::move(bucket);
  if (context) e.context = parse_context(*context);
  if (tags) e.tags = parse_tags(*tags);
  return e;
}

Result<db::Outcome> delete_all(db::Connection& conn) {
  return conn.execute("DELETE FROM logs");
}

namespace {

// Every condition of the filter but its time range.
void add_match_conditions(db::SqlBuilder& sql, const std::string& project_id,
                          const std::optional<models::FilterConfig>& filter, std::string_view tag) {
  if (!filter) return;
  // These are bucket ids already, so no conversion is made, unlike in query_logs_filtered.
  if (filter->bucket_ids && !filter->bucket_ids->empty()) sql.add_list(kBuckets, *filter->bucket_ids);
  if (filter->levels && !filter->levels->empty()) sql.add_list(kLevels, *filter->levels);
  if (filter->message_search && !filter->message_search->empty()) {
    sql.add(kSearch, {search_pattern(*filter->message_search)});
  }
  if (filter->tags) {
    for (const auto& [key, values] : *filter->tags) {
      // kTag and kTagOfRow take the same binds in the same order, which is what lets the caller
      // choose either one.
      if (!values.empty()) sql.add_list(tag, values, {project_id, key});
    }
  }
}

void add_time_bounds(db::SqlBuilder& sql, const models::TimeBounds& bounds) {
  // Both ends are inclusive, so equal bounds still match logs stamped at that very millisecond.
  if (bounds.start) sql.add(kSince, {*bounds.start});
  if (bounds.end) sql.add(kUntil, {*bounds.end});
}

void add_filter_conditions(db::SqlBuilder& sql, const std::string& project_id,
                           const std::optional<models::FilterConfig>& filter, std::string_view tag) {
  add_match_conditions(sql, project_id, filter, tag);
  // The range becomes fixed bounds while the statement is built, not when it runs.
  if (filter && filter->time_range) add_time_bounds(sql, models::resolve_time_range(*filter->time_range));
}

}  // namespace

db::SqlBuilder get_filtered(const models::GetLogsParams& p, TagPlan plan, ProjectRead read) {
  db::SqlBuilder sql(read == ProjectRead::scan ? kProjectScanBase : kProjectBase, {p.project_id});
  if (p.before_id) sql.add(kCursor, {*p.before_id});
  add_filter_conditions(sql, p.project_id, p.filter_config, plan == TagPlan::walk ? kTagOfRow : kTag);
  // No extra row is requested here, unlike in query_logs_filtered.
  sql.add(kOrderLimit, {p.limit.value_or(kInterfacePageSize)});
  return sql;
}

db::SqlBuilder project_share_in_newest(const models::GetLogsParams& p, std::int64_t window) {
  // The project id is bound first because its placeholder stands in the SELECT list, ahead of the
  // cursor and the window.
  db::SqlBuilder sql(kNewestOfTable, {p.project_id});
  if (p.before_id) sql.add(kCursor, {*p.before_id});
  sql.add(kNewestOfTableEnd, {window});
  return sql;
}

db::SqlBuilder count_in_newest(const models::GetLogsParams& p, std::int64_t window) {
  // The cursor is needed twice. With project logs 10, 20, 30 and 40, a cursor of 40 and a window
  // of 2, the inner query picks 30 and 20, so the lower end is 20; the outer cursor then keeps 40
  // out. With no log below the cursor MIN is NULL, the comparison is never true and the count is
  // 0. The criteria come after kNewestEnd closes the subquery, so they filter within the window
  // and do not shape it.
  db::SqlBuilder sql(kCountBase, {p.project_id});
  if (p.before_id) sql.add(kCursor, {*p.before_id});
  sql.add(kNewestFrom, {p.project_id});
  if (p.before_id) sql.add(kCursor, {*p.before_id});
  sql.add(kNewestEnd, {window});
  add_filter_conditions(sql, p.project_id, p.filter_config, kTagOfRow);
  return sql;
}

db::SqlBuilder count_filtered(const models::GetLogCountParams& p) {
  // The clock is read once, so both ends of the range are resolved against the same moment.
  return count_filtered(p, count_bounds(p, models::now_millis()));
}

models::TimeBounds count_bounds(const models::GetLogCountParams& p, models::EpochMs now) {
  if (!p.filter_config || !p.filter_config->time_range) return {};
  return models::resolve_time_range(*p.filter_config->time_range, now);
}

db::SqlBuilder count_filtered(const models::GetLogCountParams& p, const models::TimeBounds& bounds) {
  db::SqlBuilder sql(kCountBase, {p.project_id});
  add_match_conditions(sql, p.project_id, p.filter_config, kTag);
  add_time_bounds(sql, bounds);
  return sql;
}

std::optional<db::SqlBuilder> count_tag_links_covered(const models::GetLogCountParams& p,
                                                      const models::TimeBounds& bounds) {
  // Any condition besides tags needs columns of the logs table, which this statement does not
  // read.
  if (bounds.start || bounds.end || !p.filter_config || !p.filter_config->tags) return std::nullopt;
  const models::FilterConfig& f = *p.filter_config;
  if ((f.bucket_ids && !f.bucket_ids->empty()) || (f.levels && !f.levels->empty()) ||
      (f.message_search && !f.message_search->empty()))
    return std::nullopt;
  const models::StringListMap::value_type* only = nullptr;
  for (const auto& entry : *f.tags) {
    // A key without values sets no condition elsewhere, so it is passed over here too: env with
    // "prod" plus an empty app still qualifies. A second key with values does not, as counting
    // links would add the two sets up where the logs must match both.
    if (entry.second.empty()) continue;
    if (only) return std::nullopt;
    // Points into the caller's map, and is used only before this function returns.
    only = &entry;
  }
  if (!only) return std::nullopt;
  db::SqlBuilder sql(kTagLinksCoveredBase, {p.project_id, only->first});
  sql.add_list(kTagValues, only->second);
  return sql;
}

db::SqlBuilder count_filtered_covered(const models::GetLogCountParams& p, const models::TimeBounds& bounds) {
  db::SqlBuilder sql(kCountCoveredBase, {p.project_id});
  add_match_conditions(sql, p.project_id, p.filter_config, kTag);
  add_time_bounds(sql, bounds);
  return sql;
}

db::SqlBuilder count_filtered_above(const models::GetLogCountParams& p, std::int64_t above,
                                    const models::TimeBounds& bounds) {
  // Ids are AUTOINCREMENT and so are not reused, which lets a caller extend an earlier count:
  // after one that reported highest id 900, passing 900 counts from 901 on. This result again
  // carries the highest id for the next step.
  db::SqlBuilder sql(kCountCoveredBase, {p.project_id});
  add_match_conditions(sql, p.project_id, p.filter_config, kTagOfRow);
  add_time_bounds(sql, bounds);
  sql.add(kAboveId, {above});
  return sql;
}

db::SqlBuilder count_filtered_stamped(const models::GetLogCountParams& p, std::int64_t up_to, std::int64_t from,
                                      std::int64_t until) {
  // The base forces idx_logs_timestamp with INDEXED BY, and SQLite refuses the statement if that
  // index is missing, so the schema in init.cpp must keep it under this name.
  db::SqlBuilder sql(kCountStampedBase, {p.project_id});
  add_match_conditions(sql, p.project_id, p.filter_config, kTagOfRow);
  // The end is exclusive, unlike in kUntil: from 1000 until 1500 counts a log at 1000 but not one
  // at 1500, so adjoining ranges never count a log twice.
  sql.add(kStampedUpTo, {from, until, up_to});
  return sql;
}

Result<std::optional<models::LogEntry>> get_by_id(db::Connection& conn, const models::LogId& id) {
  const std::array<db::Value, 1> binds{id.value};
  return conn.fetch_optional<models::LogEntry>(kByIdBase, binds, log_row_to_entry);
}

Result<std::optional<std::int64_t>> highest_id(db::Connection& conn) {
  BREVANE_TRY_ASSIGN(const auto highest,
                     conn.fetch_optional<std::optional<std::int64_t>>(
                         "SELECT MAX(id) FROM logs", {}, [](const db::Row& row) { return row.opt_i64(0); }));
  // The outer optional is the row and the inner one is NULL for an empty table; both cases flatten
  // to nothing.
  return highest.value_or(std::nullopt);
}

Status delete_by_ids(db::Connection& conn, std::span<const models::LogId> ids) {
  if (ids.empty()) return {};
  std::string placeholders;
  placeholders.reserve(ids.size() * 2);
  std::vector<db::Value> binds;
  binds.reserve(ids.size());
  for (const models::LogId& id : ids) {
    // The binds double as the first-item test, so three ids give "?,?,?". Only placeholders enter
    // the statement text, never the ids.
    if (!binds.empty()) placeholders.push_back(',');
    placeholders.push_back('?');
    binds.emplace_back(id.value);
  }
  BREVANE_TRY(conn.execute(fmt::format("DELETE FROM logs WHERE id IN ({})", placeholders), binds));
  return {};
}

Result<db::Outcome> delete_by_bucket(db::Connection& conn, const models::BucketId& bucket_id) {
  const std::array<db::Value, 1> binds{bucket_id.value};
  return conn.execute("DELETE FROM logs WHERE bucket_id = ?", binds);
}

Result<db::Outcome> delete_by_project(db::Connection& conn, const models::ProjectId& project_id) {
  const std::array<db::Value, 1> binds{project_id.value};
  return conn.execute("DELETE FROM logs WHERE project_id = ?", binds);
}

std::optional<std::string> context_column(const models::LogEntry& e) {
  // A JSON null is stored as SQL NULL, not as the text "null".
  if (!e.context || e.context->is_null()) return std::nullopt;
  return e.context->dump();
}

std::optional<std::string> tags_column(const models::LogEntry& e) {
  // An empty map is not absent: it is written as "{}" and reads back as an empty map.
  if (!e.tags) return std::nullopt;
  std::string text;
  utils::JsonWriter w(text);
  w.begin_object();
  for (const auto& [key, value] : *e.tags)
    w.key(key).string(value);
  w.end_object();
  return text;
}

Result<models::LogId> insert(db::Connection& conn, const models::LogEntry& e,
                             const models::BucketId& bucket_id) {
  return insert(conn, e, bucket_id, context_column(e), tags_column(e));
}

// The bucket comes as its own argument because the entry's bucket field may hold the shortened
// name. Only the logs row is written: the tag conditions read tags and log_tag_map, so they do not
// find this log until its links are inserted there.
Result<models::LogId> insert(db::Connection& conn, const models::LogEntry& e, const models::BucketId& bucket_id,
                             const std::optional<std::string>& context_json,
                             const std::optional<std::string>& tags_json) {
  auto opt = [](const std::optional<std::string>& v) -> db::Value {
    if (v) return *v;
    return db::Null{};
  };
  // The 13 values follow the column list of the INSERT below, and the two must change together.
  const db::Value binds[] = {e.project_id,      bucket_id.value,   e.level,     e.message,
                             opt(context_json), opt(tags_json),    e.timestamp, opt(e.trace_id),
                             opt(e.user_id),    opt(e.session_id), opt(e.env),  opt(e.app_name),
                             opt(e.app_version)};
  BREVANE_TRY_ASSIGN(
      const db::Outcome done,
      conn.execute("INSERT INTO logs (project_id, bucket_id, level, message, context, tags, timestamp, "
                   "trace_id, user_id, session_id, env, app_name, app_version) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   binds));
  // The id column is an INTEGER PRIMARY KEY and therefore the rowid itself.
  return models::LogId{done.last_insert_rowid};
}

}  // namespace brevane::queries::logs
