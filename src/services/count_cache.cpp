#include "services/count_cache.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/deletions.hpp"
#include "queries/logs.hpp"
#include "utils/guarded.hpp"

namespace brevane::services::count_cache {
namespace {

// Retries of a count whose kept part a deletion may have made wrong, before counting in full.
constexpr int kAttempts = 3;
// The covered id of an empty table: every id is above it.
constexpr std::int64_t kNoLogs = std::numeric_limits<std::int64_t>::min();
// The furthest a bound of a moving range is carried. The logs it let go or took in are read through the
// timestamp index, all projects' logs of that span, so a window counted again after a long while (a quiet
// project beside a busy one) counts its own logs in full instead.
constexpr std::int64_t kMaxCarriedMs = 10'000;

struct Kept {
  std::int64_t count = 0;
  std::int64_t covered = kNoLogs;
  models::TimeBounds bounds{};  // of the criteria's time range when counted
};

// A count is kept for its criteria as given, on one database: equal criteria match the same logs, and a
// range that moves with the clock is carried from the bounds its count was taken at.
struct Key {
  std::uint64_t database = 0;
  models::GetLogCountParams criteria;

  friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
  std::size_t operator()(const Key& key) const {
    std::size_t h = std::hash<std::uint64_t>{}(key.database);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const auto text = [&mix](const std::optional<std::string>& v) {
      mix(v ? std::hash<std::string>{}(*v) : 0x51);
    };
    const auto number = [&mix](const std::optional<std::int64_t>& v) {
      mix(v ? std::hash<std::int64_t>{}(*v) : 0x52);
    };
    const auto list = [&](const std::optional<std::vector<std::string>>& v) {
      mix(v ? v->size() : 0x53);
      if (v) std::for_each(v->begin(), v->end(), text);
    };
    text(key.criteria.project_id);
    if (!key.criteria.filter_config) return h;
    const models::FilterConfig& f = *key.criteria.filter_config;
    list(f.levels);
    list(f.bucket_ids);
    text(f.message_search);
    if (f.tags) {
      for (const auto& [tag, values] : *f.tags) {
        text(tag);
        list(values);
      }
    }
    if (f.time_range) {
      text(f.time_range->preset);
      number(f.time_range->from);
      number(f.time_range->to);
    }
    return h;
  }
};

// The most recently used kMaxEntries counts, all taken under one generation of deletions.
class KeptCounts {
 public:
  std::optional<Kept> find(const Key& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }

  // Of two counts of the same criteria the one covering more wins: both were right for their snapshot.
  void keep(const Key& key, Kept kept) {
    if (const auto it = index_.find(key); it != index_.end()) {
      if (kept.covered >= it->second->second.covered) it->second->second = kept;
      order_.splice(order_.begin(), order_, it->second);
      return;
    }
    order_.emplace_front(key, kept);
    index_.emplace(key, order_.begin());
    if (order_.size() > kMaxEntries) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }

  // A count kept under an earlier generation may hold logs a deletion has taken since.
  void follow(std::uint64_t generation) {
    if (generation == generation_) return;
    generation_ = generation;
    index_.clear();
    order_.clear();
  }

 private:
  using Entry = std::pair<Key, Kept>;
  std::uint64_t generation_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

// The process's counts.
utils::Guarded<KeptCounts>& process_cache() {
  static utils::Guarded<KeptCounts> cache;
  return cache;
}

Result<std::int64_t> run_count(db::Connection& conn, const db::SqlBuilder& sql) {
  BREVANE_TRY_ASSIGN(
      const auto count,
      conn.fetch_optional<std::int64_t>(sql.sql(), sql.binds(), [](const db::Row& row) { return row.i64(0); }));
  return count.value_or(0);
}

Result<std::int64_t> plain_count(db::Connection& conn, const models::GetLogCountParams& params,
                                 const models::TimeBounds& bounds) {
  return run_count(conn, queries::logs::count_filtered(params, bounds));
}

// Stamps [from, until).
struct Stamps {
  std::int64_t from = 0;
  std::int64_t until = 0;
};

// What a range has let go at its start and taken in at its end between two readings of its bounds.
struct RangeMoves {
  std::optional<Stamps> left;
  std::optional<Stamps> entered;
};

// Whether a bound moved forwards by at most kMaxCarriedMs (exact for any two values: the difference is taken
// modulo 2^64 once `to` is known not to be behind).
bool moved_a_little(std::int64_t from, std::int64_t to) {
  return to >= from && static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) <=
                           static_cast<std::uint64_t>(kMaxCarriedMs);
}

// Nothing when a count at `was` is not carried to `now`: the clock went back, the start passed the old end
// (the old count then held none of what the new range holds), or a bound moved further than kMaxCarriedMs.
std::optional<RangeMoves> range_moves(const models::TimeBounds& was, const models::TimeBounds& now) {
  constexpr auto kLast = std::numeric_limits<std::int64_t>::max();
  if (was == now) return RangeMoves{};
  if (was.start.has_value() != now.start.has_value() || was.end.has_value() != now.end.has_value())
    return std::nullopt;
  RangeMoves moves;
  if (now.start) {
    if (!moved_a_little(*was.start, *now.start) || (was.end && *now.start > *was.end)) return std::nullopt;
    if (*now.start > *was.start) moves.left = Stamps{*was.start, *now.start};
  }
  if (now.end) {
    if (!moved_a_little(*was.end, *now.end) || *now.end == kLast) return std::nullopt;
    if (*now.end > *was.end) moves.entered = Stamps{*was.end + 1, *now.end + 1};
  }
  return moves;
}

// The kept count carried to `bounds`: the covered logs the range let go and took in since.
Result<std::int64_t> carried(db::Connection& conn, const models::GetLogCountParams& params, const Kept& kept,
                             const RangeMoves& moves) {
  std::int64_t count = kept.count;
  if (moves.left) {
    BREVANE_TRY_ASSIGN(const auto left,
                       run_count(conn, queries::logs::count_filtered_stamped(
                                           params, kept.covered, moves.left->from, moves.left->until)));
    count -= left;
  }
  if (moves.entered) {
    BREVANE_TRY_ASSIGN(const auto entered,
                       run_count(conn, queries::logs::count_filtered_stamped(
                                           params, kept.covered, moves.entered->from, moves.entered->until)));
    count += entered;
  }
  return count;
}

// A count statement of kCountCoveredBase: its count, and the highest id of its snapshot.
Result<Kept> run_covered(db::Connection& conn, const db::SqlBuilder& sql) {
  BREVANE_TRY_ASSIGN(const auto read,
                     conn.fetch_optional<Kept>(sql.sql(), sql.binds(), [](const db::Row& row) -> Result<Kept> {
                       Kept kept;
                       BREVANE_TRY_ASSIGN(kept.count, row.i64(0));
                       BREVANE_TRY_ASSIGN(const auto highest, row.opt_i64(1));
                       kept.covered = highest.value_or(kNoLogs);
                       return kept;
                     }));
  return read.value_or(Kept{});
}

}  // namespace

Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params) {
  return count(conn, params, models::now_millis());
}

Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params, models::EpochMs now) {
  const auto bounds = queries::logs::count_bounds(params, now);
  // Inside a transaction the snapshot may hold its own writes, which a rollback takes back.
  if (conn.in_transaction()) return plain_count(conn, params, bounds);
  const Key key{conn.database_serial(), params};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    db::DeletionMark before;
    std::optional<Kept> kept;
    {
      auto counts = process_cache().lock();
      before = db::deletion_mark();
      counts->follow(before.generation);
      if (!before.running) kept = counts->find(key);
    }
    std::optional<RangeMoves> moves;
    if (kept) moves = range_moves(kept->bounds, bounds);
    if (!moves) kept.reset();
    // A first count of one tag key alone is the number of its links, without reading a log.
    auto sql = kept ? std::optional(queries::logs::count_filtered_above(params, kept->covered, bounds))
                    : queries::logs::count_tag_links_covered(params, bounds);
    if (!sql) sql = queries::logs::count_filtered_covered(params, bounds);
    BREVANE_TRY_ASSIGN(Kept counted, run_covered(conn, *sql));
    counted.bounds = bounds;
    if (kept) {
      BREVANE_TRY_ASSIGN(const auto carried_count, carried(conn, params, *kept, *moves));
      counted.count += carried_count;
    }
    auto counts = process_cache().lock();
    // Read under the cache's lock: a deletion starting after this commits after the snapshot just read, and
    // its start moves the generation past the one this count is kept under.
    if (db::deletion_mark() == before) {
      if (!before.running) counts->keep(key, counted);
      return counted.count;
    }
    // A whole count is right for its own snapshot; an added one may rest on logs a deletion took.
    if (!kept) return counted.count;
  }
  return plain_count(conn, params, bounds);
}

}  // namespace brevane::services::count_cache
