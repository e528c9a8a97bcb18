#pragma once

#include <string_view>

#include "utils/result.hpp"

namespace brevane::utils {

// Creates or truncates the file and writes exactly these bytes; missing folders are not created. Fails
// with the operating system's text ("No such file or directory (os error 2)") when the file cannot be
// opened, written or closed. A path holding a NUL byte is refused rather than cut short.
[[nodiscard]] Status write_whole_file(const std::string& path, std::string_view content);

}  // namespace brevane::utils
