#include "services/count_cache.hpp"

#include <fmt/format.h>

#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

#include "queries/logs.hpp"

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
  queries::logs::TimeBounds bounds{};  // of the criteria's time range when counted
};

// The most recently used kMaxEntries counts.
class KeptCounts {
 public:
  std::optional<Kept> find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }

  // Of two counts of the same criteria the one covering more wins: both were right for their snapshot.
  void keep(const std::string& key, Kept kept) {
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

  void drop_all() {
    index_.clear();
    order_.clear();
  }

 private:
  std::list<std::pair<std::string, Kept>> order_;  // most recently used first
  std::unordered_map<std::string, std::list<std::pair<std::string, Kept>>::iterator> index_;
};

struct State {
  KeptCounts counts;
  std::uint64_t generation = 0;  // moves at the start and the end of every deletion
  int deleting = 0;              // deletions running
};

// The process's counts; reachable only through the guard of its lock.
class Cache {
 public:
  class Locked {
   public:
    explicit Locked(Cache& cache) : lock_(cache.mutex_), state_(&cache.state_) {}
    State* operator->() const { return state_; }

   private:
    std::unique_lock<std::mutex> lock_;
    State* state_;
  };

  Locked lock() { return Locked(*this); }

 private:
  std::mutex mutex_;
  State state_;
};

Cache& process_cache() {
  static Cache cache;
  return cache;
}

void deletion_moves(int step) {
  auto state = process_cache().lock();
  state->deleting += step;
  ++state->generation;
  state->counts.drop_all();
}

// The statement's text and values, lengths first (any byte may occur in a value), under the database's
// serial: equal keys are the same statement on the same database, so the same count.
std::string key_of(const db::Connection& conn, const db::SqlBuilder& sql) {
  std::string key = fmt::format("{}:{}:{}", conn.database_serial(), sql.sql().size(), sql.sql());
  for (const db::Value& value : sql.binds()) {
    std::visit(
        [&key](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, db::Null>) {
            key += "n";
          } else if constexpr (std::is_same_v<V, std::string>) {
            key += fmt::format("s{}:{}", v.size(), v);
          } else if constexpr (std::is_same_v<V, std::int64_t>) {
            key += fmt::format("i{};", v);
          } else {
            key += fmt::format("d{};", v);
          }
        },
        value);
  }
  return key;
}

bool moves_with_clock(const models::GetLogCountParams& params) {
  return params.filter_config && params.filter_config->time_range &&
         queries::logs::depends_on_clock(*params.filter_config->time_range);
}

// The criteria's statement without the bounds of a range that moves, and the range itself as it was given.
std::string key_of(const db::Connection& conn, const models::GetLogCountParams& params,
                   const queries::logs::TimeBounds& bounds) {
  if (!moves_with_clock(params)) return key_of(conn, queries::logs::count_filtered(params, bounds));
  const auto& range = *params.filter_config->time_range;
  const auto part = [](const auto& v) { return v ? fmt::format("{};", *v) : std::string("-"); };
  return fmt::format("{}|moving:{}:{}{}{}", key_of(conn, queries::logs::count_filtered(params, {})),
                     range.preset ? range.preset->size() : 0, range.preset.value_or(""), part(range.from),
                     part(range.to));
}

Result<std::int64_t> run_count(db::Connection& conn, const db::SqlBuilder& sql) {
  BREVANE_TRY_ASSIGN(
      const auto count,
      conn.fetch_optional<std::int64_t>(sql.sql(), sql.binds(), [](const db::Row& row) { return row.i64(0); }));
  return count.value_or(0);
}

Result<std::int64_t> plain_count(db::Connection& conn, const models::GetLogCountParams& params,
                                 const queries::logs::TimeBounds& bounds) {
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
std::optional<RangeMoves> range_moves(const queries::logs::TimeBounds& was,
                                      const queries::logs::TimeBounds& now) {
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
  return count(conn, params, queries::logs::now_millis());
}

Result<std::int64_t> count(db::Connection& conn, const models::GetLogCountParams& params, models::EpochMs now) {
  const auto bounds = queries::logs::count_bounds(params, now);
  // Inside a transaction the snapshot may hold its own writes, which a rollback takes back.
  if (conn.in_transaction()) return plain_count(conn, params, bounds);
  const std::string key = key_of(conn, params, bounds);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::uint64_t generation = 0;
    bool keepable = false;
    std::optional<Kept> kept;
    {
      auto state = process_cache().lock();
      generation = state->generation;
      keepable = state->deleting == 0;
      if (keepable) kept = state->counts.find(key);
    }
    std::optional<RangeMoves> moves;
    if (kept) moves = range_moves(kept->bounds, bounds);
    if (!moves) kept.reset();
    const auto sql = kept ? queries::logs::count_filtered_above(params, kept->covered, bounds)
                          : queries::logs::count_filtered_covered(params, bounds);
    BREVANE_TRY_ASSIGN(Kept counted, run_covered(conn, sql));
    counted.bounds = bounds;
    if (kept) {
      BREVANE_TRY_ASSIGN(const auto before, carried(conn, params, *kept, *moves));
      counted.count += before;
    }
    auto state = process_cache().lock();
    if (state->generation == generation) {
      if (keepable) state->counts.keep(key, counted);
      return counted.count;
    }
    // A whole count is right for its own snapshot; an added one may rest on logs a deletion took.
    if (!kept) return counted.count;
  }
  return plain_count(conn, params, bounds);
}

Deleting::Deleting() {
  deletion_moves(+1);
}

Deleting::~Deleting() {
  deletion_moves(-1);
}

}  // namespace brevane::services::count_cache
