#pragma once

#include <string>
#include <string_view>

namespace brevane::utils {

// How NUL is written: "\0", as the standard debug form does, or "\u{0}" like every other control character.
enum class NulEscape { short_form, code_point };

// A text inside double quotes as error messages show it: quotes and backslashes escaped, "\n", "\r" and
// "\t" by name, other control characters (and DEL) as "\u{hex}".
[[nodiscard]] std::string debug_quoted(std::string_view text, NulEscape nul = NulEscape::short_form);

}  // namespace brevane::utils
