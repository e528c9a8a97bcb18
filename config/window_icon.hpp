#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace brevane::config {

inline constexpr int kWindowIconSize = 32;
inline constexpr std::size_t kWindowIconBytes = 4096;  // 32 x 32 RGBA, row by row, top row first

// The default icon of every window: a dark tile with three log lines.
[[nodiscard]] std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba();

}  // namespace brevane::config
