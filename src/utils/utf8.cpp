#include "utils/utf8.hpp"

#include <cstdint>

namespace brevane::utils {
namespace {

std::uint8_t byte_at(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

// The code point of a well-formed sequence.
char32_t decode(std::string_view s) {
  const auto b0 = static_cast<char32_t>(byte_at(s, 0));
  if (s.size() == 1) return b0;
  char32_t cp = b0 & (s.size() == 2 ? 0x1F : s.size() == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < s.size(); ++k)
    cp = (cp << 6) | (static_cast<char32_t>(byte_at(s, k)) & 0x3F);
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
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
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t bad = 0;
    const std::size_t n = utf8_sequence_length(text.substr(begin), bad);
    if (n == 0 || !is_white_space(decode(text.substr(begin, n)))) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;  // back to the lead byte of the last character
    while (start > begin && (byte_at(text, start) & 0xC0) == 0x80)
      --start;
    std::size_t bad = 0;
    const std::size_t n = utf8_sequence_length(text.substr(start), bad);
    if (n != end - start || !is_white_space(decode(text.substr(start, n)))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace brevane::utils
