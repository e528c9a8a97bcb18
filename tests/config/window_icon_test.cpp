/*
 * Samples the icon's alpha at two corners and two inner points.
 */
#include "config/window_icon.hpp"

#include <gtest/gtest.h>

namespace brevane::config {
namespace {

TEST(WindowIcon, IsOpaqueInsideAndClearAtTheCorners) {
  const auto px = window_icon_rgba();
  // Four bytes per pixel, row by row, alpha last: at width 32, (1, 16) reads byte 2055.
  auto alpha = [&](int x, int y) { return px[static_cast<std::size_t>((y * kWindowIconSize + x) * 4 + 3)]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
  EXPECT_EQ(alpha(1, 16), 255);
}

}  // namespace
}  // namespace brevane::config
