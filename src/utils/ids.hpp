#pragma once

#include <string>

namespace brevane::utils {

// A random version-4 UUID in lower-case hyphenated form (36 characters).
[[nodiscard]] std::string uuid_v4();

}  // namespace brevane::utils
