#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/bucket.hpp"
#include "models/log_entry.hpp"
#include "models/logs_request.hpp"
#include "models/project.hpp"

namespace brevane::http {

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

// A received record made ready for storing outside the serial part: its LogEntry (without id) and the
// JSON texts of its context and tags columns.
struct IngestRecord {
  models::LogEntry entry;
  std::optional<std::string> context_json;
  std::optional<std::string> tags_json;
};

[[nodiscard]] std::vector<IngestRecord> prepare_records(std::string_view project_id,
                                                        std::vector<models::SdkLogEntry> logs);

// Stores one batch: the project, then for each record with a bucket, level and message its bucket, row
// and tag rows. A failing statement drops only its record (or, for the project, only the project's
// remaining statements). Everything runs in one write transaction; should the transaction itself fail
// (begin, an abort, commit), the batch is stored again record by record without one.
[[nodiscard]] StoredBatch store_batch(db::Connection& conn, std::string_view project_id,
                                      std::vector<IngestRecord> records);
[[nodiscard]] StoredBatch store_batch(db::Connection& conn, std::string_view project_id,
                                      std::vector<models::SdkLogEntry> logs);

// The LogEntry a received record becomes (without id).
[[nodiscard]] models::LogEntry to_log_entry(std::string_view project_id, models::SdkLogEntry record);

}  // namespace brevane::http
