/*
 * Holds the project, the optional criteria and the two optional paging numbers of a log query, and
 * declares their JSON reader.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "models/filter_config.hpp"
#include "utils/result.hpp"

namespace brevane::models {

// The argument `params` of the command get_logs.
struct GetLogsParams {
  std::string project_id{};
  std::optional<FilterConfig> filter_config{};
  // nullopt means that the caller gave no limit; this type sets no default and checks no range.
  std::optional<std::int64_t> limit{};
  std::optional<std::int64_t> before_id{};

  friend bool operator==(const GetLogsParams&, const GetLogsParams&) = default;
};

[[nodiscard]] Result<GetLogsParams> read_get_logs_params(const nlohmann::json& value);

}  // namespace brevane::models
