#pragma once

#include <cstddef>
#include <cstdint>

#include "db/connection.hpp"
#include "models/get_log_count_params.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::services::count_cache {

// Counts kept per (database, project, criteria) with the highest log id each covered, so that the next
// count of the same criteria reads only the logs stored since. It holds because log ids only grow
// (AUTOINCREMENT: never given twice, one writer at a time, so a snapshot holds every id up to its
// highest), a log and its tag links are written in one transaction and never updated, and every deletion
// runs under a Deleting. Criteria whose time range moves with the clock (a preset, or no end) keep the bounds
// their count was taken at too: the next count also takes off the covered logs the range has let go at its
// start and adds those it has taken in at its end, both read through the timestamp index, while its bounds
// moved by a few seconds at most (further, it counts in full).
inline constexpr std::size_t kMaxEntries = 256;

// The count the criteria match now, as the plain COUNT(*) would answer it.
[[nodiscard]] Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params);
// The same with the criteria's time range read at `now`.
[[nodiscard]] Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params,
                                         models::EpochMs now);

// Alive around every statement that deletes logs or tag links (those of logs, tags, buckets, projects),
// and until it has committed (the deletions run outside a transaction): meanwhile no kept count is used
// or kept, and its start and its end drop them all.
class [[nodiscard]] Deleting {
 public:
  Deleting();
  ~Deleting();
  Deleting(const Deleting&) = delete;
  Deleting& operator=(const Deleting&) = delete;
};

}  // namespace brevane::services::count_cache
