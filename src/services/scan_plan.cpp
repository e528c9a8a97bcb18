#include "services/scan_plan.hpp"

namespace brevane::services::scan_plan {
namespace {

// A message search with no other criterion.
bool searches_alone(const models::GetLogsParams& params) {
  if (!params.filter_config) return false;
  const auto& f = *params.filter_config;
  if (!f.message_search || f.message_search->empty()) return false;
  if (f.levels && !f.levels->empty()) return false;
  if (f.bucket_ids && !f.bucket_ids->empty()) return false;
  if (f.time_range) return false;
  if (f.tags) {
    for (const auto& [key, values] : *f.tags) {
      if (!values.empty()) return false;
    }
  }
  return true;
}

// Of the table's newest logs: how many there are, and how many are the project's.
struct Share {
  std::int64_t newest = 0;
  std::int64_t project = 0;
};

Result<Share> read_share(const db::Row& row) {
  Share s;
  BREVANE_TRY_ASSIGN(s.newest, row.i64(0));
  BREVANE_TRY_ASSIGN(s.project, row.i64(1));
  return s;
}

}  // namespace

queries::logs::ProjectRead by_share(std::int64_t newest, std::int64_t project) {
  using queries::logs::ProjectRead;
  if (newest <= 0) return ProjectRead::index;
  return project * 100 >= newest * kLeastSharePercent ? ProjectRead::scan : ProjectRead::index;
}

Result<queries::logs::ProjectRead> choose(db::Connection& conn, const models::GetLogsParams& params) {
  if (!searches_alone(params)) return queries::logs::ProjectRead::index;
  const auto sql = queries::logs::project_share_in_newest(params, kWindow);
  BREVANE_TRY_ASSIGN(const auto share, conn.fetch_optional<Share>(sql.sql(), sql.binds(), read_share));
  return share ? by_share(share->newest, share->project) : queries::logs::ProjectRead::index;
}

}  // namespace brevane::services::scan_plan
