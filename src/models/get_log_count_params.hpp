/*
 * Holds the project and the optional criteria of a log count, and declares their JSON reader.
 */
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "models/filter_config.hpp"
#include "utils/result.hpp"

namespace brevane::models {

// The argument `params` of the command get_log_count.
struct GetLogCountParams {
  std::string project_id{};
  // nullopt means that no criteria were given, which compares unequal to a FilterConfig whose
  // fields are all unset.
  std::optional<FilterConfig> filter_config{};

  friend bool operator==(const GetLogCountParams&, const GetLogCountParams&) = default;
};

[[nodiscard]] Result<GetLogCountParams> read_get_log_count_params(const nlohmann::json& value);

}  // namespace brevane::models
