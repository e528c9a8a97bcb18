#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/connection.hpp"
#include "models/bucket.hpp"
#include "models/ids.hpp"
#include "models/ingest_queue.hpp"
#include "models/log_entry.hpp"
#include "models/logs_request.hpp"
#include "models/project.hpp"

namespace brevane::services::ingest {

// A record that reached its row, with its id set, and whether its tags created a new tag value.
struct StoredRecord {
  models::LogEntry entry;
  bool new_tag_value = false;
};

// What storing one batch did: the project and buckets it created and the records it stored, in order.
struct StoredBatch {
  std::optional<models::Project> created_project;
  std::vector<models::Bucket> created_buckets;
  std::vector<StoredRecord> records;
};

// One batch's outcome: what was stored, and how many records could not be stored and why.
struct BatchResult {
  StoredBatch stored;
  std::size_t lost = 0;
  std::optional<Error> failure;  // the reason of the first lost record
};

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

// The cache of the connection the calling pool worker owns (one connection per worker for its life).
// Without foreign keys on that connection nothing would catch a stale entry, so it is never used.
[[nodiscard]] KnownRows* known_rows_of(db::Connection& conn);

[[nodiscard]] std::vector<models::IngestRecord> prepare_records(std::string_view project_id,
                                                                std::vector<models::SdkLogEntry> logs);

// Stores the batches in their order, records in their order. First all of them in one write
// transaction; when that fails, each batch in a transaction of its own; when a batch's transaction
// fails, each of its records in one of its own (its project first). A busy database is waited for, so
// a batch is never stored in part for that. A failing statement that concerns only its values drops
// its record; any other failure (disk full, damaged or read-only file) drops the records whose own
// transaction it ended, and the result counts them. The records' entries are moved into the results.
[[nodiscard]] std::vector<BatchResult> store_batches(db::Connection& conn, KnownRows* known,
                                                     std::span<models::PendingBatch* const> batches);

// One batch, without a cache.
[[nodiscard]] BatchResult store_batch(db::Connection& conn, std::string_view project_id,
                                      std::vector<models::IngestRecord> records);
[[nodiscard]] BatchResult store_batch(db::Connection& conn, std::string_view project_id,
                                      std::vector<models::SdkLogEntry> logs);

// The LogEntry a received record becomes (without id).
[[nodiscard]] models::LogEntry to_log_entry(std::string_view project_id, models::SdkLogEntry record);

// The memory a prepared batch holds while it waits, near enough to bound it.
[[nodiscard]] std::size_t held_bytes(const std::vector<models::IngestRecord>& records);

}  // namespace brevane::services::ingest
