/*
 * Draws the window icon at compile time: a rounded tile with three lines, each led by a coloured
 * mark. make_icon asks pixel for the colour at each position, and pixel asks in_tile first, so the
 * corners stay transparent. The bytes lie row by row as r, g, b, a in one static array, and the
 * returned view stays valid for the whole run.
 */
#include "config/window_icon.hpp"

#include <array>

namespace brevane::config {
namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

constexpr Rgba kTile{0x26, 0x32, 0x38, 0xff};
constexpr Rgba kLine{0xec, 0xef, 0xf1, 0xff};
constexpr Rgba kAccent{0x4f, 0xc3, 0xf7, 0xff};
constexpr Rgba kClear{0, 0, 0, 0};

// Inside a 30x30 tile with corners of radius 6, one pixel in from the edge.
constexpr bool in_tile(int x, int y) {
  constexpr int lo = 1, hi = 30, r = 6;
  if (x < lo || x > hi || y < lo || y > hi) return false;
  // Clamps to the nearest corner centre; along the straight edges one distance is 0. Pixel (1, 1)
  // has centre (7, 7) and 36 + 36 > 36, so it is outside, while (1, 15) gives 36 and is inside.
  const int cx = x < lo + r ? lo + r : (x > hi - r ? hi - r : x);
  const int cy = y < lo + r ? lo + r : (y > hi - r ? hi - r : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

constexpr Rgba pixel(int x, int y) {
  if (!in_tile(x, y)) return kClear;
  // Three lines of different lengths, each with a coloured level mark in front.
  constexpr std::array<int, 3> rows{9, 15, 21};
  constexpr std::array<int, 3> ends{24, 19, 22};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (y >= rows[i] && y < rows[i] + 3) {
      if (x >= 7 && x < 10) return kAccent;
      if (x >= 12 && x <= ends[i]) return kLine;
    }
  }
  return kTile;
}

constexpr std::array<std::uint8_t, kWindowIconBytes> make_icon() {
  std::array<std::uint8_t, kWindowIconBytes> out{};
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      const Rgba p = pixel(x, y);
      const auto at = static_cast<std::size_t>((y * kWindowIconSize + x) * 4);
      out[at] = p.r;
      out[at + 1] = p.g;
      out[at + 2] = p.b;
      out[at + 3] = p.a;
    }
  }
  return out;
}

constexpr auto kIcon = make_icon();

}  // namespace

std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba() {
  return kIcon;
}

}  // namespace brevane::config
