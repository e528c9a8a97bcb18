#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "models/maps.hpp"

// Reading tool arguments: a member of the wrong type counts as missing, never as a failure, and when
// the arguments are not an object every member is missing.
namespace brevane::mcp {

// The member when it is a JSON string.
[[nodiscard]] std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view name);

// The member when it is a number written as an integer (no fraction, no exponent) within the signed 64-bit
// range; 10.0, 1e2 and integers above that range count as missing.
[[nodiscard]] std::optional<std::int64_t> integer_argument(const nlohmann::json& arguments,
                                                           std::string_view name);

// The member when it is an object whose every value is an array of strings (empty arrays included);
// anything else drops the whole argument.
[[nodiscard]] std::optional<models::StringListMap> tags_argument(const nlohmann::json& arguments,
                                                                 std::string_view name);

}  // namespace brevane::mcp
