#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/bucket.hpp"
#include "models/log_entry.hpp"
#include "models/logs_request.hpp"
#include "models/project.hpp"
#include "services/ingest_queue.hpp"
#include "services/ingest_records.hpp"
#include "services/known_rows.hpp"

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

// Stores the batches in their order, records in their order. First all of them in one write
// transaction; when that fails, each batch in a transaction of its own; when a batch's transaction
// fails, each of its records in one of its own (its project first). A busy database is waited for, so
// a batch is never stored in part for that. A failing statement that concerns only its values drops
// its record; any other failure (disk full, damaged or read-only file) drops the records whose own
// transaction it ended, and the result counts them. The records' entries are moved into the results.
[[nodiscard]] std::vector<BatchResult> store_batches(db::Connection& conn, KnownRows* known,
                                                     std::span<PendingBatch* const> batches);

// One batch, without a cache.
[[nodiscard]] BatchResult store_batch(db::Connection& conn, std::string_view project_id,
                                      std::vector<IngestRecord> records);
[[nodiscard]] BatchResult store_batch(db::Connection& conn, std::string_view project_id,
                                      std::vector<models::SdkLogEntry> logs);

}  // namespace brevane::services::ingest
