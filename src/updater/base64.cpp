/*
 * Decodes base64 in groups of four characters, each giving up to three bytes, and answers nothing
 * at the first departure from the strict form. Empty text decodes to an empty string.
 */
#include "updater/base64.hpp"

#include <cstdint>

namespace brevane::updater {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded; an "=" anywhere else reaches sextet and is refused.
    const int pad = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
    std::uint32_t group = 0;
    for (int j = 0; j < 4 - pad; ++j) {
      const int v = sextet(text[i + static_cast<std::size_t>(j)]);
      if (v < 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(v);
    }
    // Moves the bits to where a full group has them: "TWE=" becomes 0x4D6100 and gives "Ma", while
    // "TWF=" leaves 0x40 in the low byte and is refused below.
    group <<= 6 * pad;
    // The bits that padding leaves over must be zero (the canonical form).
    if ((pad == 1 && (group & 0xFFU) != 0) || (pad == 2 && (group & 0xFFFFU) != 0)) return std::nullopt;
    out.push_back(static_cast<char>((group >> 16) & 0xFFU));
    if (pad < 2) out.push_back(static_cast<char>((group >> 8) & 0xFFU));
    if (pad < 1) out.push_back(static_cast<char>(group & 0xFFU));
  }
  return out;
}

}  // namespace brevane::updater
