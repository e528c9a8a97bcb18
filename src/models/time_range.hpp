#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "utils/result.hpp"

namespace brevane::models {

// A time window: a preset ("5m", "15m", "1h", "6h", "24h"; other texts are kept as read) or bounds in
// epoch milliseconds. Every field is optional.
struct TimeRange {
  std::optional<std::string> preset{};
  std::optional<std::int64_t> from{};
  std::optional<std::int64_t> to{};

  friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

[[nodiscard]] Result<TimeRange> read_time_range(const nlohmann::json& value);

}  // namespace brevane::models
