#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::utils {

inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 with `bad` set to the length of its
// longest valid prefix (at least 1): the bytes one U+FFFD stands for, as Unicode recommends. Inline
// because the JSON writer calls it for every non-ASCII character of every record it writes.
[[nodiscard]] inline std::size_t utf8_sequence_length(std::string_view s, std::size_t& bad) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // allowed range of the second byte
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k < length && k < s.size(); ++k) {
    const auto c = static_cast<std::uint8_t>(s[k]);
    const bool ok = k == 1 ? (c >= low && c <= high) : (c & 0xC0) == 0x80;
    if (!ok) break;
  }
  if (k == length) return length;
  bad = k;
  return 0;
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
