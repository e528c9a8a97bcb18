#pragma once

#include <string>
#include <string_view>

namespace brevane::utils {

// A text inside double quotes as error messages show it: quotes and backslashes escaped, "\n", "\r" and
// "\t" and NUL ("\0") by name, other control characters (and DEL) as "\u{hex}".
[[nodiscard]] std::string debug_quoted(std::string_view text);

}  // namespace brevane::utils
