#pragma once

#include <string_view>

#include "utils/result.hpp"

namespace brevane::utils {

// Writes exactly these bytes as the whole file, creating it or replacing it. The bytes go to a temporary
// file beside it that is renamed over it, so a failed write leaves any earlier file as it was; a link
// keeps pointing where it did. Missing folders are not created. Fails with the operating system's text
// ("No such file or directory (os error 2)") when the file cannot be created, written or renamed. A path
// holding a NUL byte is refused rather than cut short.
[[nodiscard]] Status write_whole_file(const std::string& path, std::string_view content);

}  // namespace brevane::utils
