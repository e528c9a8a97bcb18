#include "utils/utf8.hpp"

#include <algorithm>
#include <cstdint>

#include <unicode/uchar.h>

namespace brevane::utils {
namespace {

bool is_white_space(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
}

// The last character of a non-empty text and its length in bytes; negative for an ill-formed end.
UChar32 last_code_point(std::string_view text, std::size_t& length) {
  const std::size_t tail = std::min<std::size_t>(text.size(), U8_MAX_LENGTH);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + (text.size() - tail));
  auto start = static_cast<std::int32_t>(tail);
  UChar32 c = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"  // the cast is ICU's, inside U8_PREV
  U8_PREV(bytes, 0, start, c);
#pragma GCC diagnostic pop
  length = tail - static_cast<std::size_t>(start);
  return c;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size())
    i += append_utf8_lossy_at(out, bytes, i);
  return out;
}

bool valid_utf8(std::string_view bytes) {
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8_sequence_length(bytes.substr(i), bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string_view trim_unicode_space(std::string_view text) {
  // ICU indexes with 32-bit offsets: each step looks at one character's bytes at most.
  while (!text.empty()) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto window = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), U8_MAX_LENGTH));
    std::int32_t next = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, next, window, c);
    if (c < 0 || !is_white_space(c)) break;
    text.remove_prefix(static_cast<std::size_t>(next));
  }
  while (!text.empty()) {
    std::size_t length = 0;
    const UChar32 c = last_code_point(text, length);
    if (c < 0 || !is_white_space(c)) break;
    text.remove_suffix(length);
  }
  return text;
}

}  // namespace brevane::utils
