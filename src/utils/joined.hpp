#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace brevane::utils {

// Constant texts joined at compile time, so that a statement built from shared fragments (a column list)
// is still one constant spelled in one place.
template <const std::string_view&... Parts>
struct Joined {
  static constexpr std::size_t kSize = (Parts.size() + ... + 0);
  static constexpr std::array<char, kSize + 1> kText = [] {
    std::array<char, kSize + 1> out{};
    auto at = out.begin();
    ((at = std::copy(Parts.begin(), Parts.end(), at)), ...);
    return out;
  }();
};

template <const std::string_view&... Parts>
inline constexpr std::string_view joined{Joined<Parts...>::kText.data(), Joined<Parts...>::kSize};

}  // namespace brevane::utils
