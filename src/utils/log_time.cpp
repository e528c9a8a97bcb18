/*
 * Splits a millisecond timestamp into a UTC day and the time within it, and prints both at fixed
 * widths.
 */
#include "utils/log_time.hpp"

#include <chrono>

#include <fmt/format.h>

namespace brevane::utils {
namespace {

// 0000-01-01 00:00:00.000 and 9999-12-31 23:59:59.999 in epoch milliseconds.
constexpr std::int64_t kFirstShown = -62'167'219'200'000;
// Both bounds are inclusive; one millisecond more, 253402300800000, is printed as that plain
// number.
constexpr std::int64_t kLastShown = 253'402'300'799'999;

}  // namespace

std::string format_log_time(std::int64_t epoch_ms) {
  using namespace std::chrono;
  if (epoch_ms < kFirstShown || epoch_ms > kLastShown) return fmt::format("{}", epoch_ms);
  const sys_time<milliseconds> t{milliseconds(epoch_ms)};
  const sys_days day = floor<days>(t);  // floored, so that -1 ms is the last millisecond of 1969-12-31
  const year_month_day date{day};
  // Never negative, because the day was rounded down: for -1 ms this is 86,399,999 ms, shown as
  // 23:59:59.999.
  const hh_mm_ss time{t - day};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count(),
                     time.subseconds().count());
}

}  // namespace brevane::utils
