#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "models/maps.hpp"
#include "utils/result.hpp"

namespace brevane::models {

// One page of a project's logs as the HTTP log endpoint and the MCP query tool ask for it.
struct LogsQuery {
  std::string project_id{};
  std::optional<std::string> level{};   // comma-separated levels
  std::optional<std::string> bucket{};  // comma-separated bucket names
  std::optional<std::string> search{};  // substring of the message
  std::optional<std::int64_t> limit{};
  std::optional<std::int64_t> since{};  // inclusive, epoch milliseconds
  std::optional<std::int64_t> until{};  // inclusive, epoch milliseconds
  std::optional<std::int64_t> before_id{};
  std::optional<StringListMap> tags{};  // key to accepted values

  friend bool operator==(const LogsQuery&, const LogsQuery&) = default;
};

[[nodiscard]] Result<LogsQuery> read_logs_query(const nlohmann::json& value);

}  // namespace brevane::models
