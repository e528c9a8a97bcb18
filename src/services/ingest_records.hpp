#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/log_entry.hpp"
#include "models/logs_request.hpp"

namespace brevane::services::ingest {

// A received record made ready for storing outside the serial part: its LogEntry (without id) and the
// JSON texts of its context and tags columns.
struct IngestRecord {
  models::LogEntry entry;
  std::optional<std::string> context_json;
  std::optional<std::string> tags_json;
};

// The LogEntry a received record becomes (without id).
[[nodiscard]] models::LogEntry to_log_entry(std::string_view project_id, models::SdkLogEntry record);

[[nodiscard]] std::vector<IngestRecord> prepare_records(std::string_view project_id,
                                                        std::vector<models::SdkLogEntry> logs);

// The memory a prepared batch holds while it waits, near enough to bound it.
[[nodiscard]] std::size_t held_bytes(const std::vector<IngestRecord>& records);

}  // namespace brevane::services::ingest
