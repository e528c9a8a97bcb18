#pragma once

#include <span>
#include <string_view>

#include "shell/asset_table.hpp"

// Defined by the source that the build generates from the page's files (tools/embed_assets.cpp).
namespace brevane::shell::embedded {

[[nodiscard]] std::span<const AssetEntry> entries();
// "'sha256-…'" of every script file, for script-src.
[[nodiscard]] std::span<const std::string_view> script_hashes();

}  // namespace brevane::shell::embedded
