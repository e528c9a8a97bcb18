#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/utf8.h>

namespace brevane::utils {

inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 with `bad` set to the length of its
// longest valid prefix (at least 1): the bytes one U+FFFD stands for, as Unicode recommends and ICU's
// U8_NEXT does. Inline because the JSON writer calls it for every non-ASCII character of every record.
[[nodiscard]] inline std::size_t utf8_sequence_length(std::string_view s, std::size_t& bad) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(s.size(), U8_MAX_LENGTH));
  std::int32_t next = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, next, length, c);
  if (c < 0) {
    bad = static_cast<std::size_t>(next);
    return 0;
  }
  return static_cast<std::size_t>(next);
}

// Appends the character at `s[i]`, or one U+FFFD for the ill-formed sequence there; returns the number of
// bytes it stood for.
inline std::size_t append_utf8_lossy_at(std::string& out, std::string_view s, std::size_t i) {
  std::size_t bad = 0;
  if (const std::size_t n = utf8_sequence_length(s.substr(i), bad); n > 0) {
    out.append(s.substr(i, n));
    return n;
  }
  out.append(kUtf8Replacement);
  return bad;
}

// The bytes as UTF-8 text: each ill-formed sequence (its longest valid prefix, at least one byte) is
// replaced by one U+FFFD, as Unicode recommends.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 throughout.
[[nodiscard]] bool valid_utf8(std::string_view bytes);

// The text without the Unicode white-space characters (property White_Space) at either end; bytes that
// are not well-formed UTF-8 are kept.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);

}  // namespace brevane::utils
