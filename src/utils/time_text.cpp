/*
 * Builds UTC text from the nanoseconds since the epoch: whole days give the date, the rest gives
 * the clock, and what exceeds the whole second gives the fraction.
 */
#include "utils/time_text.hpp"

#include <fmt/format.h>

namespace brevane::utils {

std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto nanos = duration_cast<nanoseconds>(time.time_since_epoch());
  // Flooring rounds towards the past, so one millisecond before the epoch gives day -1, clock
  // 23:59:59 and fraction 999'000'000, printed as 1969-12-31T23:59:59.999+00:00.
  const auto day_start = floor<days>(nanos);
  const year_month_day date{sys_days(day_start)};
  const hh_mm_ss clock{floor<seconds>(nanos - day_start)};
  const auto fraction = (nanos - floor<seconds>(nanos)).count();

  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  if (fraction != 0) {
    if (fraction % 1000000 == 0) {
      out += fmt::format(".{:03}", fraction / 1000000);
    } else if (fraction % 1000 == 0) {
      out += fmt::format(".{:06}", fraction / 1000);
    } else {
      out += fmt::format(".{:09}", fraction);
    }
  }
  out += "+00:00";
  return out;
}

std::string rfc3339_utc_now() {
  return rfc3339_utc(std::chrono::system_clock::now());
}

}  // namespace brevane::utils
