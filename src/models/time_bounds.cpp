/*
 * Turns a time range into start and end bounds, with the instant passed in or read from the system
 * clock.
 */
#include "models/time_bounds.hpp"

#include <chrono>

namespace brevane::models {

std::optional<std::int64_t> preset_millis(std::string_view preset) {
  struct Preset {
    std::string_view name;
    std::int64_t millis;
  };
  static constexpr Preset kPresets[] = {
      {"5m", 300000}, {"15m", 900000}, {"1h", 3600000}, {"6h", 21600000}, {"24h", 86400000},
  };
  for (const auto& p : kPresets) {
    if (p.name == preset) return p.millis;
  }
  return std::nullopt;
}

EpochMs now_millis() {
  using namespace std::chrono;
  return EpochMs{duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()};
}

TimeBounds resolve_time_range(const TimeRange& r, EpochMs now) {
  const std::int64_t now_ms = now.value;
  if (!r.preset) return {r.from, r.to ? *r.to : now_ms};
  // A known preset overrides `from`: "5m" at 1000000 starts at 700000. A given `to` still sets the
  // end.
  if (const auto millis = preset_millis(*r.preset)) return {now_ms - *millis, r.to ? *r.to : now_ms};
  return {r.from, r.to};
}

TimeBounds resolve_time_range(const TimeRange& r) {
  return resolve_time_range(r, now_millis());
}

bool depends_on_clock(const TimeRange& r) {
  // Must mirror the branches of `resolve_time_range`, or a moving range would be reported as
  // fixed.
  if (!r.preset) return !r.to;
  return preset_millis(*r.preset).has_value();
}

}  // namespace brevane::models
