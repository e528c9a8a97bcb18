#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "models/maps.hpp"
#include "utils/json_value.hpp"
#include "utils/json_writer.hpp"

namespace brevane::models {

// A stored log record as every client sees it. Written with all fourteen keys, absent ones as null.
struct LogEntry {
  std::optional<std::int64_t> id{};
  std::string project_id{};
  std::string bucket{};  // the bucket's name, not its id
  std::string level{};
  std::string message{};
  std::optional<utils::JsonValue> context{};
  std::optional<StringMap> tags{};  // the client's tags, without the system tag log_level
  std::int64_t timestamp = 0;       // epoch milliseconds, as the client sent it
  std::optional<std::string> trace_id{};
  std::optional<std::string> user_id{};
  std::optional<std::string> session_id{};
  std::optional<std::string> env{};
  std::optional<std::string> app_name{};
  std::optional<std::string> app_version{};

  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

void write_json(utils::JsonWriter& w, const LogEntry& entry);
void write_json(utils::JsonWriter& w, std::span<const LogEntry> entries);
[[nodiscard]] std::string to_json(const LogEntry& entry);
[[nodiscard]] std::string to_json(std::span<const LogEntry> entries);

}  // namespace brevane::models
