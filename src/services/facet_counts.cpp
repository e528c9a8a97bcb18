#include "services/facet_counts.hpp"

#include <fmt/format.h>

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "db/deletions.hpp"
#include "queries/buckets.hpp"
#include "queries/logs.hpp"

namespace brevane::services::facet_counts {
namespace {

// Retries of a reading whose kept part a deletion may have made wrong, before reading in full.
constexpr int kAttempts = 3;

using TagKey = std::pair<std::string, std::string>;
using TagCounts = std::map<TagKey, std::int64_t>;
using BucketCounts = std::map<std::string, std::int64_t>;

// One facet of a project as last read: its counts, the highest log id they cover, the deletions' generation.
template <class Counts>
struct Kept {
  Counts counts;
  std::int64_t covered = 0;
  std::uint64_t generation = 0;
};

// The most recently used kMaxProjects readings of one facet, under one lock.
template <class Counts>
class KeptFacets {
 public:
  std::optional<Kept<Counts>> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }

  // Of two readings the one covering more wins: both were right for their snapshot.
  void keep(const std::string& key, Kept<Counts> kept) {
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
      auto& held = it->second->second;
      if (kept.generation != held.generation || kept.covered >= held.covered) held = std::move(kept);
      order_.splice(order_.begin(), order_, it->second);
      return;
    }
    order_.emplace_front(key, std::move(kept));
    index_.emplace(key, order_.begin());
    if (order_.size() > kMaxProjects) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }

 private:
  using Entry = std::pair<std::string, Kept<Counts>>;
  std::mutex mutex_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

std::string key_of(const db::Connection& conn, const models::ProjectId& project_id) {
  return fmt::format("{}:{}", conn.database_serial(), project_id.value);
}

void add_to(TagCounts& counts, const std::vector<queries::tags::ValueCount>& rows) {
  for (const auto& row : rows)
    counts[{row.key, row.value}] += row.count;
}

void add_to(BucketCounts& counts, const std::vector<std::pair<models::BucketId, std::int64_t>>& rows) {
  for (const auto& [bucket, n] : rows)
    counts[bucket.value] += n;
}

// The facet's counts of the project's logs with an id in (above, up_to], added to `counts`.
template <class Counts>
Status add_read(Counts& counts, db::Connection& conn, const models::ProjectId& project_id,
                std::optional<std::int64_t> above, std::int64_t up_to) {
  if constexpr (std::is_same_v<Counts, TagCounts>) {
    BREVANE_TRY_ASSIGN(const auto rows, queries::tags::get_values_in(conn, project_id, above, up_to));
    add_to(counts, rows);
  } else {
    BREVANE_TRY_ASSIGN(const auto rows, queries::buckets::log_counts_in(conn, project_id, above, up_to));
    add_to(counts, rows);
  }
  return {};
}

bool keepable(const TagCounts& counts) {
  return counts.size() <= kMaxKeptValues;
}
bool keepable(const BucketCounts&) {
  return true;
}

// The facet's counts now: the kept reading and the logs above what it covered, or a whole reading up to the
// highest id there is. Each reading is bounded by an id read before it, so logs stored meanwhile are left to
// the next one.
template <class Counts>
Result<Counts> counts_of(KeptFacets<Counts>& facets, db::Connection& conn,
                         const models::ProjectId& project_id) {
  const std::string key = key_of(conn, project_id);
  // Inside a transaction the snapshot may hold its own writes, which a rollback takes back.
  const bool in_transaction = conn.in_transaction();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const auto deletions = db::deletion_mark();
    const bool may_keep = !deletions.running && !in_transaction;
    std::optional<Kept<Counts>> kept;
    if (may_keep) kept = facets.find(key);
    if (kept && kept->generation != deletions.generation) kept.reset();
    BREVANE_TRY_ASSIGN(const auto highest, queries::logs::highest_id(conn));
    Kept<Counts> now{kept ? kept->counts : Counts{}, kept ? kept->covered : 0, deletions.generation};
    if (highest && (!kept || *highest > kept->covered)) {
      BREVANE_TRY(
          add_read(now.counts, conn, project_id, kept ? std::optional(kept->covered) : std::nullopt, *highest));
      now.covered = *highest;
    }
    const auto after = db::deletion_mark();
    if (after.generation == deletions.generation) {
      if (may_keep && highest && keepable(now.counts)) facets.keep(key, now);
      return std::move(now.counts);
    }
    // A whole reading is right for its own snapshot; an added one may rest on logs a deletion took.
    if (!kept) return std::move(now.counts);
  }
  BREVANE_TRY_ASSIGN(const auto highest, queries::logs::highest_id(conn));
  Counts counts;
  if (highest) BREVANE_TRY(add_read(counts, conn, project_id, std::nullopt, *highest));
  return counts;
}

KeptFacets<TagCounts>& kept_tags() {
  static KeptFacets<TagCounts> facets;
  return facets;
}

KeptFacets<BucketCounts>& kept_buckets() {
  static KeptFacets<BucketCounts> facets;
  return facets;
}

}  // namespace

Result<std::vector<queries::tags::ValueCount>> tag_values(db::Connection& conn,
                                                          const models::ProjectId& project_id) {
  BREVANE_TRY_ASSIGN(auto counts, counts_of(kept_tags(), conn, project_id));
  std::vector<queries::tags::ValueCount> out;
  out.reserve(counts.size());
  for (auto& [pair, n] : counts)
    out.push_back(queries::tags::ValueCount{pair.first, pair.second, n});
  return out;
}

Result<std::vector<std::pair<models::BucketId, std::int64_t>>> bucket_counts(
    db::Connection& conn, const models::ProjectId& project_id) {
  BREVANE_TRY_ASSIGN(auto counts, counts_of(kept_buckets(), conn, project_id));
  std::vector<std::pair<models::BucketId, std::int64_t>> out;
  out.reserve(counts.size());
  for (auto& [bucket, n] : counts)
    out.emplace_back(models::BucketId{bucket}, n);
  return out;
}

}  // namespace brevane::services::facet_counts
