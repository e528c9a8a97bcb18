#pragma once

#include <cstdint>
#include <string>

namespace brevane::utils {

// "2024-05-01 12:30:05.042": the UTC date and time of an epoch-millisecond timestamp, milliseconds always
// shown, no zone suffix. Instants before 1970 become such dates; outside the years 0000 to 9999, which a
// four-digit year cannot show, the decimal number of milliseconds is written instead.
[[nodiscard]] std::string format_log_time(std::int64_t epoch_ms);

}  // namespace brevane::utils
