#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "models/ids.hpp"
#include "models/time_range.hpp"

namespace brevane::models {

// The bounds in epoch milliseconds (both inclusive) a time range stands for at one instant.
struct TimeBounds {
  std::optional<std::int64_t> start{};
  std::optional<std::int64_t> end{};
  friend bool operator==(const TimeBounds&, const TimeBounds&) = default;
};

// Milliseconds of a preset ("5m", "15m", "1h", "6h", "24h"), or nothing for any other text.
[[nodiscard]] std::optional<std::int64_t> preset_millis(std::string_view preset);
[[nodiscard]] EpochMs now_millis();
// Bounds of a time window at `now`: a known preset starts its span before it, and no `to` (without a
// preset, or with a known one) ends it there; an unknown preset keeps its bounds as given.
[[nodiscard]] TimeBounds resolve_time_range(const TimeRange& r, EpochMs now);
[[nodiscard]] TimeBounds resolve_time_range(const TimeRange& r);
// Whether the bounds move with the clock: a known preset, or no preset and no `to` (the end is now).
[[nodiscard]] bool depends_on_clock(const TimeRange& r);

}  // namespace brevane::models
