#pragma once

#include <span>
#include <string>
#include <string_view>

namespace brevane::config {

// The content security policy of every page, without the script hashes of the asset table.
[[nodiscard]] std::string content_security_policy();

// The same policy with each source expression of `script_hashes` (e.g. "'sha256-…'") added to script-src.
[[nodiscard]] std::string content_security_policy(std::span<const std::string_view> script_hashes);

}  // namespace brevane::config
