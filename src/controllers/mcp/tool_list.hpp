#pragma once

#include <nlohmann/json_fwd.hpp>

namespace brevane::mcp {

// The four tool definitions that tools/list publishes, in their published order.
[[nodiscard]] nlohmann::json tool_definitions();

}  // namespace brevane::mcp
