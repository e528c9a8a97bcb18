#include "utils/log_time.hpp"

#include <fmt/format.h>

namespace brevane::utils {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// 0000-01-01 00:00:00.000 and 9999-12-31 23:59:59.999 in epoch milliseconds.
constexpr std::int64_t kFirstShown = -62'167'219'200'000;
constexpr std::int64_t kLastShown = 253'402'300'799'999;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Proleptic Gregorian date of a day count since 1970-01-01 (H. Hinnant's civil_from_days).
CivilDate civil_from_days(std::int64_t days) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto doe = static_cast<unsigned>(days - era * 146'097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

std::string format_log_time(std::int64_t epoch_ms) {
  if (epoch_ms < kFirstShown || epoch_ms > kLastShown) return fmt::format("{}", epoch_ms);
  // Floor division, so that -1 ms is the last millisecond of 1969-12-31.
  std::int64_t days = epoch_ms / kMsPerDay;
  std::int64_t in_day = epoch_ms % kMsPerDay;
  if (in_day < 0) {
    in_day += kMsPerDay;
    --days;
  }
  const CivilDate date = civil_from_days(days);
  const std::int64_t seconds = in_day / 1000;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", date.year, date.month, date.day,
                     seconds / 3600, seconds / 60 % 60, seconds % 60, in_day % 1000);
}

}  // namespace brevane::utils
