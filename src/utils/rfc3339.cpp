/*
 * Turns a system clock time into UTC text by splitting it into a calendar day and the time since
 * that day's midnight, then formatting both.
 */
#include "utils/rfc3339.hpp"

#include <fmt/format.h>

namespace brevane::utils {

std::string rfc3339(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ns = time_point_cast<nanoseconds>(t);
  const sys_days day = floor<days>(ns);  // floored, so that times before 1970 keep a positive fraction
  const year_month_day date{day};
  const hh_mm_ss time{ns - day};
  const std::int64_t nanos = time.subseconds().count();
  std::string fraction;
  // The widest unit that loses nothing sets the width: 120'000'000 ns prints as .120, 1'500'000 ns
  // as .001500, and a whole second prints no fraction.
  if (nanos != 0) {
    if (nanos % 1'000'000 == 0) {
      fraction = fmt::format(".{:03}", nanos / 1'000'000);
    } else if (nanos % 1000 == 0) {
      fraction = fmt::format(".{:06}", nanos / 1000);
    } else {
      fraction = fmt::format(".{:09}", nanos);
    }
  }
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count(), fraction);
}

std::string now_rfc3339() {
  return rfc3339(std::chrono::system_clock::now());
}

}  // namespace brevane::utils
