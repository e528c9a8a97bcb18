#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/maps.hpp"
#include "utils/json_value.hpp"

namespace brevane::models {

// One record as a client posts it to POST /logs. Exists only on that wire and in the ingestion task.
struct SdkLogEntry {
  std::optional<std::string> app_name;
  std::optional<std::string> app_version;
  std::string bucket;
  std::optional<utils::JsonValue> context;
  std::optional<std::string> env;
  std::string level;
  std::string message;
  std::optional<std::string> session_id;
  std::optional<StringMap> tags;
  std::int64_t timestamp = 0;
  std::optional<std::string> trace_id;
  std::optional<std::string> user_id;

  friend bool operator==(const SdkLogEntry&, const SdkLogEntry&) = default;
};

// The body of one batch.
struct LogsRequest {
  std::vector<SdkLogEntry> logs;
  std::string project_id;
};

}  // namespace brevane::models

#include <cstddef>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::models {

// Reads a POST /logs body: strict JSON, known keys at most once, required fields present with their
// types, integer timestamps in the signed 64-bit range, at most 127 levels of nesting in what is read
// (unknown keys are skipped unexamined), and each record also as an array of its fields in order.
// The error text says what broke and where; it is for tests and diagnostics only.
// A batch of more than `max_records` records stops the reading with a too_large error (kTooManyRecords).
[[nodiscard]] Result<LogsRequest> read_logs_request(std::string_view body,
                                                    std::size_t max_records = static_cast<std::size_t>(-1));

inline constexpr auto kTooManyRecords = "too many records in the batch";

// Nesting levels a body may use in the values that are read, the outer value being the first.
constexpr int kMaxLogsRequestDepth = 127;

}  // namespace brevane::models
