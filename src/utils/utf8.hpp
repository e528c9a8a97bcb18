#pragma once

#include <string>
#include <string_view>

namespace brevane::utils {

// The bytes as UTF-8 text: each ill-formed sequence (its longest valid prefix, at least one byte) is
// replaced by one U+FFFD, as Unicode recommends.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

// The text without the Unicode white-space characters (property White_Space) at either end; bytes that
// are not well-formed UTF-8 are kept.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);

}  // namespace brevane::utils
