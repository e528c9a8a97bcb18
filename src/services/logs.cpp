#include "services/logs.hpp"

#include "queries/logs.hpp"

namespace brevane::services::logs {
namespace {

Result<LogPage> fetch_page(db::Connection& conn, const db::SqlBuilder& sql, std::int64_t page_size) {
  BREVANE_TRY_ASSIGN(auto rows,
                     conn.fetch_all<models::LogEntry>(sql.sql(), sql.binds(), queries::logs::log_row_to_entry));
  LogPage page;
  const auto keep = static_cast<std::size_t>(page_size);
  page.has_more = rows.size() > keep;
  if (page.has_more) rows.resize(keep);
  page.logs = std::move(rows);
  return page;
}

}  // namespace

Result<LogPage> query_filtered(db::Connection& conn, const models::LogsQuery& query) {
  return fetch_page(conn, queries::logs::query_logs_filtered(query),
                    queries::logs::filtered_page_size(query.limit));
}

Result<LogPage> query_tail(db::Connection& conn, std::int64_t limit, const std::optional<std::string>& level) {
  return fetch_page(conn, queries::logs::query_tail(limit, level), queries::logs::tail_page_size(limit));
}

}  // namespace brevane::services::logs
