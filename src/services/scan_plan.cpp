/*
 * Decides whether a page of logs is read by scanning the table or through the project's index.
 * choose first rules out requests that are more than a message search, then finds the id range
 * below the cursor, samples short runs across it and adds up their counts. by_share turns the
 * totals into the answer. Wherever there is nothing to measure, the index is chosen.
 */
#include "services/scan_plan.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace brevane::services::scan_plan {
namespace {

// A message search with no other criterion.
bool searches_alone(const models::GetLogsParams& params) {
  if (!params.filter_config) return false;
  const auto& f = *params.filter_config;
  // An empty search text counts as no search.
  if (!f.message_search || f.message_search->empty()) return false;
  if (f.levels && !f.levels->empty()) return false;
  if (f.bucket_ids && !f.bucket_ids->empty()) return false;
  if (f.time_range) return false;
  if (f.tags) {
    for (const auto& [key, values] : *f.tags) {
      // A tag key with no values does not restrict the logs, so it does not count as a criterion.
      if (!values.empty()) return false;
    }
  }
  return true;
}

// Of a run of the table's logs: how many there are, and how many are the project's.
struct Share {
  std::int64_t read = 0;
  std::int64_t project = 0;
};

Result<Share> read_share(const db::Row& row) {
  Share s;
  BREVANE_TRY_ASSIGN(s.read, row.i64(0));
  BREVANE_TRY_ASSIGN(s.project, row.i64(1));
  return s;
}

struct IdRange {
  // Both are optional because the query can answer NULL, which choose takes as no logs to sample.
  std::optional<std::int64_t> lowest, highest;
};

Result<IdRange> read_range(const db::Row& row) {
  IdRange r;
  BREVANE_TRY_ASSIGN(r.lowest, row.opt_i64(0));
  BREVANE_TRY_ASSIGN(r.highest, row.opt_i64(1));
  return r;
}

}  // namespace

queries::logs::ProjectRead by_share(std::int64_t read, std::int64_t project) {
  using queries::logs::ProjectRead;
  if (read <= 0) return ProjectRead::index;
  // Multiplied rather than divided, so nothing is rounded: 1200 of 2000 logs is exactly 60 percent
  // and scans, 1199 uses the index.
  return project * 100 >= read * kLeastSharePercent ? ProjectRead::scan : ProjectRead::index;
}

Result<queries::logs::ProjectRead> choose(db::Connection& conn, const models::GetLogsParams& params) {
  using queries::logs::ProjectRead;
  if (!searches_alone(params)) return ProjectRead::index;
  BREVANE_TRY_ASSIGN(const auto range, conn.fetch_optional<IdRange>(queries::logs::kIdRange, {}, read_range));
  if (!range || !range->lowest || !range->highest) return ProjectRead::index;
  const std::int64_t lowest = *range->lowest;
  // The page reads ids below `end` (one past the highest without a cursor, never past the type's top).
  const std::int64_t top =
      *range->highest == std::numeric_limits<std::int64_t>::max() ? *range->highest : *range->highest + 1;
  // A cursor beyond the newest log is pulled back to the top, or samples would be spent on ids
  // that do not exist.
  const std::int64_t end = std::min(params.before_id.value_or(top), top);
  if (end <= lowest) return ProjectRead::index;
  // With ids 1 to 16000 and no cursor, end is 16001 and step 2000, so runs of up to 250 logs start
  // below 16001, 14001 and so on down to 2001. With fewer than 8 ids the step is 0 and every
  // sample reads the same run, which leaves the share unchanged.
  const std::int64_t step = (end - lowest) / kSamples;
  Share total;
  for (std::int64_t k = 0; k < kSamples; ++k) {
    models::GetLogsParams below = params;
    below.before_id = end - step * k;
    const auto sql = queries::logs::project_share_in_newest(below, kWindow / kSamples);
    BREVANE_TRY_ASSIGN(const auto share, conn.fetch_optional<Share>(sql.sql(), sql.binds(), read_share));
    if (!share) continue;
    total.read += share->read;
    total.project += share->project;
  }
  return by_share(total.read, total.project);
}

}  // namespace brevane::services::scan_plan
