#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "models/ids.hpp"

namespace brevane::services::ingest {

// Rows this connection has seen exist, so that their look-ups and inserts can be left out: projects,
// buckets and tag ids. Commands may delete any of them at any time; a row inserted against a forgotten
// parent then fails its foreign key, and the store forgets everything and stores again without the
// cache. Entries are learned only from committed transactions.
class KnownRows {
 public:
  static constexpr std::size_t kMaxEntries = 100'000;

  [[nodiscard]] bool has_project(const models::ProjectId& id) const { return projects_.contains(id.value); }
  [[nodiscard]] bool has_bucket(const models::BucketId& id) const { return buckets_.contains(id.value); }
  [[nodiscard]] std::optional<std::int64_t> tag_id(const models::ProjectId& project, std::string_view key,
                                                   std::string_view value) const;

  struct Learned {
    std::vector<std::string> projects;
    std::vector<std::string> buckets;
    std::vector<std::pair<std::string, std::int64_t>> tags;  // keyed as tag_key()
  };
  void learn(Learned learned);
  void forget();

  [[nodiscard]] static std::string tag_key(const models::ProjectId& project, std::string_view key,
                                           std::string_view value);

 private:
  std::unordered_set<std::string> projects_;
  std::unordered_set<std::string> buckets_;
  std::unordered_map<std::string, std::int64_t> tags_;
};

// The cache of the connection the calling pool worker owns (one connection per worker for its life), known
// by the connection's serial. Without foreign keys on that connection nothing would catch a stale entry, so
// it is never used.
[[nodiscard]] KnownRows* known_rows_of(db::Connection& conn);

}  // namespace brevane::services::ingest
