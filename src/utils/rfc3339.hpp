#pragma once

#include <chrono>
#include <string>

namespace brevane::utils {

// RFC 3339 UTC time as records made in memory carry it: "T" between date and time, offset "+00:00",
// and 0, 3, 6 or 9 fraction digits, as many as the non-zero sub-second digits need.
[[nodiscard]] std::string rfc3339(std::chrono::system_clock::time_point t);
[[nodiscard]] std::string now_rfc3339();

}  // namespace brevane::utils
