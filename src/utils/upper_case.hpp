#pragma once

#include <string>
#include <string_view>

namespace brevane::utils {

// Full Unicode upper-casing of UTF-8 text, independent of any locale ("straße" -> "STRASSE").
[[nodiscard]] std::string to_upper_unicode(std::string_view text);

}  // namespace brevane::utils
