/*
 * Chooses between walking the logs and collecting the tagged ones first for a page filtered by
 * tags. choose counts the matches among the newest logs, and by_share estimates from that how far
 * a walk would go to fill the page. Without tag values or with a negative limit it answers at
 * once, without a query.
 */
#include "services/tag_plan.hpp"

#include <algorithm>

namespace brevane::services::tag_plan {
namespace {

bool has_tag_criteria(const models::GetLogsParams& params) {
  if (!params.filter_config || !params.filter_config->tags) return false;
  const auto& tags = *params.filter_config->tags;
  return std::any_of(tags.begin(), tags.end(), [](const auto& entry) { return !entry.second.empty(); });
}

}  // namespace

queries::logs::TagPlan by_share(std::int64_t limit, std::int64_t matched) {
  using queries::logs::TagPlan;
  // No match in the sample gives no estimate of a walk's length, so it is not risked.
  if (limit < 0 || matched <= 0) return TagPlan::collect;
  // A walk reads about limit * kWindow / matched logs; compared without dividing.
  const auto walked = static_cast<double>(limit) * static_cast<double>(kWindow);
  // With limit 50 and 10 matches, a walk would read about five windows. Doubles keep a very large
  // limit from overflowing the product.
  return walked <= static_cast<double>(matched) * static_cast<double>(kMostWalked) ? TagPlan::walk
                                                                                   : TagPlan::collect;
}

Result<queries::logs::TagPlan> choose(db::Connection& conn, const models::GetLogsParams& params) {
  const std::int64_t limit = params.limit.value_or(queries::logs::kInterfacePageSize);
  if (limit < 0 || !has_tag_criteria(params)) return queries::logs::TagPlan::collect;
  const auto sql = queries::logs::count_in_newest(params, kWindow);
  BREVANE_TRY_ASSIGN(
      const auto matched,
      conn.fetch_optional<std::int64_t>(sql.sql(), sql.binds(), [](const db::Row& row) { return row.i64(0); }));
  // A missing count is taken as no match and so leads to collect.
  return by_share(limit, matched.value_or(0));
}

}  // namespace brevane::services::tag_plan
