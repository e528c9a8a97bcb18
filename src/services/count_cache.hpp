#pragma once

#include <cstddef>
#include <cstdint>

#include "db/connection.hpp"
#include "models/get_log_count_params.hpp"
#include "models/ids.hpp"
#include "utils/result.hpp"

namespace brevane::services::count_cache {

// Counts kept per database and criteria (the criteria as given: a value, compared whole) with the highest
// log id each covered, so that the next count of the same criteria reads only the logs stored since. It
// holds because log ids only grow (AUTOINCREMENT: never given twice, one writer at a time, so a snapshot
// holds every id up to its highest), a log and its tag links are written in one transaction and never
// updated, and every statement that deletes moves the store's deletion mark (db/deletions.hpp) at its start
// and at its end, which drops the kept counts; none is used or kept while one runs. Criteria whose time
// range moves with the clock (a preset, or no end) keep the bounds their count was taken at too: the next
// count also takes off the covered logs the range has let go at its start and adds those it has taken in at
// its end, both read through the timestamp index, while its bounds moved by a few seconds at most (further,
// it counts in full).
inline constexpr std::size_t kMaxEntries = 256;

// The count the criteria match now, as the plain COUNT(*) would answer it.
[[nodiscard]] Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params);
// The same with the criteria's time range read at `now`.
[[nodiscard]] Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params,
                                         models::EpochMs now);

}  // namespace brevane::services::count_cache
