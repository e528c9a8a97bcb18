#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/maps.hpp"
#include "models/time_range.hpp"
#include "utils/result.hpp"

namespace brevane::models {

// The criteria of a saved filter as the interface sends them. Every field is optional.
struct FilterConfig {
  std::optional<std::vector<std::string>> levels{};  // the interface uses the tag key log_level instead
  std::optional<std::string> message_search{};
  std::optional<StringListMap> tags{};                   // key to accepted values
  std::optional<std::vector<std::string>> bucket_ids{};  // full bucket ids, not names
  std::optional<TimeRange> time_range{};

  friend bool operator==(const FilterConfig&, const FilterConfig&) = default;
};

[[nodiscard]] Result<FilterConfig> read_filter_config(const nlohmann::json& value);

}  // namespace brevane::models
