#pragma once

#include <string>

namespace brevane::utils {

// The operating system's description of an error number, as users see it elsewhere:
// "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(int err);

}  // namespace brevane::utils
