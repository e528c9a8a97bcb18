/*
 * Checks format_log_time() on milliseconds since 1970, on both sides of the epoch and at the ends
 * of the range it shows as a date.
 */
#include "utils/log_time.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace brevane::utils {
namespace {

TEST(FormatLogTime, UtcDateAndTimeWithMillisecondsByFloorDivision) {
  struct Case {
    std::int64_t ms;
    const char* text;
  };
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // Times before 1970 round down to the earlier second: -1 ms is second -1 plus 999 ms, hence
  // 23:59:59.999. Dates run from the first millisecond of year 0 to the last of 9999, and one
  // millisecond beyond either end gives the plain number.
  for (auto [ms, text] : {
           Case{0, "1970-01-01 00:00:00.000"},
           Case{1, "1970-01-01 00:00:00.001"},
           Case{-1, "1969-12-31 23:59:59.999"},
           Case{-1000, "1969-12-31 23:59:59.000"},
           Case{-86'400'001, "1969-12-30 23:59:59.999"},
           Case{1'714'566'605'042, "2024-05-01 12:30:05.042"},
           Case{951'782'400'000, "2000-02-29 00:00:00.000"},
           Case{-2'208'988'800'000, "1900-01-01 00:00:00.000"},
           Case{-62'167'219'200'000, "0000-01-01 00:00:00.000"},
           Case{253'402'300'799'999, "9999-12-31 23:59:59.999"},
           // Outside the years a four-digit year can show, the number itself.
           Case{-62'167'219'200'001, "-62167219200001"},
           Case{253'402'300'800'000, "253402300800000"},
           Case{kMax, "9223372036854775807"},
           Case{kMin, "-9223372036854775808"},
       }) {
    EXPECT_EQ(format_log_time(ms), text) << ms;
  }
}

}  // namespace
}  // namespace brevane::utils
