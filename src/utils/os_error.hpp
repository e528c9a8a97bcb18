#pragma once

#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace brevane::utils {

// The operating system's description of an error number, as users see it elsewhere:
// "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(int err);

// The same form for a failure that comes with its own description (an error code's message).
[[nodiscard]] std::string os_error_text(std::string_view description, int err);

// An input/output error carrying `os_error_text(err)`.
[[nodiscard]] Error os_error(int err);

}  // namespace brevane::utils
