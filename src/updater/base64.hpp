#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevane::updater {

// Standard base64 with padding (RFC 4648 section 4). Anything else, white space included, is refused,
// so that one key or signature has exactly one written form.
[[nodiscard]] std::optional<std::string> base64_decode(std::string_view text);

}  // namespace brevane::updater
