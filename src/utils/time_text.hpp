#pragma once

#include <chrono>
#include <string>

namespace brevane::utils {

// RFC 3339 UTC text of a time: "2026-12-16T08:45:00.123+00:00", with as many fraction digits as the
// non-zero sub-second digits need (none, 3, 6 or 9) and the offset written +00:00.
[[nodiscard]] std::string rfc3339_utc(std::chrono::system_clock::time_point time);
[[nodiscard]] std::string rfc3339_utc_now();

}  // namespace brevane::utils
