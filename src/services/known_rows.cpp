/*
 * Caches, per thread, which projects, buckets and tag ids have been seen in the database, for one
 * connection at a time. A caller gets the cache from known_rows_of, which empties it when the
 * connection changes. Tags are looked up under the string tag_key builds, so entries handed to
 * learn must be keyed by it too.
 */
#include "services/known_rows.hpp"

#include <fmt/format.h>

namespace brevane::services::ingest {

// Key "a" with value "bc" in project "p1" gives "2:1:p1abc", while "ab" with "c" gives
// "2:2:p1abc".
std::string KnownRows::tag_key(const models::ProjectId& project, std::string_view key, std::string_view value) {
  // Lengths first: any byte may occur in the texts.
  return fmt::format("{}:{}:{}{}{}", project.value.size(), key.size(), project.value, key, value);
}

std::optional<std::int64_t> KnownRows::tag_id(const models::ProjectId& project, std::string_view key,
                                              std::string_view value) const {
  const auto it = tags_.find(tag_key(project, key, value));
  if (it == tags_.end()) return std::nullopt;
  return it->second;
}

void KnownRows::learn(Learned learned) {
  // A bound, for tag values that never repeat (ids, times) would otherwise grow the cache without end.
  if (projects_.size() + buckets_.size() + tags_.size() + learned.projects.size() + learned.buckets.size() +
          learned.tags.size() >
      kMaxEntries)
    forget();
  for (auto& p : learned.projects)
    projects_.insert(std::move(p));
  for (auto& b : learned.buckets)
    buckets_.insert(std::move(b));
  // A tag deleted and created again may have another id, so the newest one replaces the old.
  for (auto& [key, id] : learned.tags)
    tags_.insert_or_assign(std::move(key), id);
}

void KnownRows::forget() {
  projects_.clear();
  buckets_.clear();
  tags_.clear();
}

KnownRows* known_rows_of(db::Connection& conn) {
  struct Slot {
    std::uint64_t serial = 0;  // no connection's
    bool usable = false;
    KnownRows rows;
  };
  thread_local Slot slot;
  if (slot.serial != conn.serial()) {
    slot.serial = conn.serial();
    slot.rows.forget();
    const auto on = conn.fetch_optional<std::int64_t>("PRAGMA foreign_keys", {},
                                                      [](const db::Row& row) { return row.i64(0); });
    // A failed or empty answer counts as off, and the caller then gets null until the serial
    // changes.
    slot.usable = on.ok() && on->has_value() && **on == 1;
  }
  return slot.usable ? &slot.rows : nullptr;
}

}  // namespace brevane::services::ingest
