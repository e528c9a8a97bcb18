#include "services/logs.hpp"

#include <algorithm>

#include "queries/logs.hpp"

namespace brevane::services::logs {
namespace {

// Reads at most page size plus one rows; the extra row only tells that more exist.
Result<LogPage> fetch_page(db::Connection& conn, const db::SqlBuilder& sql, std::int64_t page_size) {
  const auto keep = static_cast<std::size_t>(page_size);
  BREVANE_TRY_ASSIGN(auto cursor, conn.query(sql.sql(), sql.binds()));
  LogPage page;
  page.logs.reserve(std::min<std::size_t>(keep, 1000));
  for (;;) {
    BREVANE_TRY_ASSIGN(const bool more, cursor.next());
    if (!more) break;
    if (page.logs.size() == keep) {
      page.has_more = true;
      break;
    }
    BREVANE_TRY_ASSIGN(auto entry, queries::logs::log_row_to_entry(cursor.row()));
    page.logs.push_back(std::move(entry));
  }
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
