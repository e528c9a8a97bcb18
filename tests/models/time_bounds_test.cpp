/*
 * Checks how a time range turns into start and end bounds in epoch milliseconds, with the current
 * time passed in so that results are exact. The second test resolves the same kinds of range at
 * two instants and requires depends_on_clock to agree with whether the bounds moved.
 */
#include "models/time_bounds.hpp"

#include <gtest/gtest.h>

namespace brevane::models {
namespace {

TEST(TimeBounds, ResolveTimeRangeWithInjectedClock) {
  constexpr std::int64_t now = 10'000'000'000;
  using B = TimeBounds;
  struct Case {
    TimeRange r;
    B bounds;
  };
  // A known preset sets the start and overrides `from`: `5m` gives now - 300000 even with from =
  // 1. An unknown preset, including `1H` and the empty one, leaves an open end unset instead of
  // filling in now.
  const Case cases[] = {
      {{}, B{std::nullopt, now}},
      {{.from = 3}, B{3, now}},
      {{.from = 3, .to = 4}, B{3, 4}},
      {{.preset = "5m", .from = 1}, B{now - 300000, now}},
      {{.preset = "15m"}, B{now - 900000, now}},
      {{.preset = "1h", .to = 1000}, B{now - 3600000, 1000}},
      {{.preset = "6h"}, B{now - 21600000, now}},
      {{.preset = "24h"}, B{now - 86400000, now}},
      {{.preset = "2h", .from = 5}, B{5, std::nullopt}},
      {{.preset = "1H", .to = 7}, B{std::nullopt, 7}},
      {{.preset = ""}, B{std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    const auto b = resolve_time_range(c.r, EpochMs{now});
    EXPECT_EQ(b.start, c.bounds.start) << c.r.preset.value_or("-");
    EXPECT_EQ(b.end, c.bounds.end) << c.r.preset.value_or("-");
  }
}

// A range is clock-dependent exactly when its bounds differ at two instants.
TEST(TimeBounds, DependOnTheClockWhenTheyMove) {
  const TimeRange cases[] = {
      {},
      {.from = 3},
      {.to = 4},
      {.from = 3, .to = 4},
      {.preset = "5m", .from = 1},
      {.preset = "1h", .to = 1000},
      {.preset = "24h"},
      {.preset = "2h", .from = 5},
      {.preset = "1H", .to = 7},
      {.preset = ""},
  };
  for (const auto& r : cases) {
    // With `1h` and to = 1000 the start moves from -2600000 to -1600000, so a fixed end alone does
    // not make a range independent of the clock.
    const bool moves = resolve_time_range(r, EpochMs{1'000'000}) != resolve_time_range(r, EpochMs{2'000'000});
    EXPECT_EQ(depends_on_clock(r), moves)
        << r.preset.value_or("-") << " " << r.from.value_or(-1) << " " << r.to.value_or(-1);
  }
}

}  // namespace
}  // namespace brevane::models
